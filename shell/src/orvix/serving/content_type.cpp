/*
 * Picks an asset's media type from its leading bytes and, where those do not settle it, from the
 * extension of its name. HTML openers are tried before the table of byte signatures, and a name
 * without a known extension counts as HTML. The returned view points at literal text, so it
 * outlives both body and name.
 */
#include "orvix/serving/content_type.hpp"

#include <algorithm>
#include <optional>

namespace orvix {
namespace {

using namespace std::string_view_literals;

// Openers of an HTML document, upper case; each must be followed by ">" or a space.
constexpr std::string_view kHtmlOpeners[] = {"<!DOCTYPE HTML",
                                             "<HTML",
                                             "<HEAD",
                                             "<SCRIPT",
                                             "<IFRAME",
                                             "<H1",
                                             "<DIV",
                                             "<FONT",
                                             "<TABLE",
                                             "<A",
                                             "<STYLE",
                                             "<TITLE",
                                             "<B",
                                             "<BODY",
                                             "<BR",
                                             "<P",
                                             "<!--"};

// Unlike toupper, this ignores the locale and accepts negative chars, which bytes beyond ASCII can
// be.
char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool looks_like_html(std::string_view body) {
    const auto start = body.find_first_not_of(" \t\n\f\r");
    // An empty or blank body has no start, and remove_prefix() must not be given npos.
    if (start == std::string_view::npos) {
        return false;
    }
    body.remove_prefix(start);
    return std::ranges::any_of(kHtmlOpeners, [body](std::string_view opener) {
        // The body must be longer than the opener because the byte after it is read. "<br>" fails
        // "<B" on its 'r' and matches "<BR"; a body that is just "<b" matches nothing.
        return body.size() > opener.size() &&
               std::ranges::equal(body.substr(0, opener.size()), opener,
                                  [](char a, char b) { return ascii_upper(a) == b; }) &&
               (body[opener.size()] == '>' || body[opener.size()] == ' ');
    });
}

// Leading bytes of a format; a zero byte in the mask lets any byte through.
struct Signature {
    std::string_view bytes;
    // Empty compares every byte; otherwise it must be as long as bytes, since matches() indexes
    // both alike. The RIFF row masks out bytes 4 to 7, the length field, which varies by file.
    std::string_view mask;
    std::string_view type;
};

// The sv suffix keeps embedded zero bytes: without it "wOF2\0\1\0\0" would end after four
// characters instead of eight.
constexpr Signature kSignatures[] = {
    {"wOF2\0\1\0\0"sv, {}, "application/font-woff"},
    {"wOFF"sv, {}, "application/font-woff"},
    {"\x89PNG\r\n\x1A\n"sv, {}, "image/png"},
    {"\xFF\xD8\xFF"sv, {}, "image/jpeg"},
    {"GIF87a"sv, {}, "image/gif"},
    {"GIF89a"sv, {}, "image/gif"},
    {"RIFF\0\0\0\0WEBP"sv, "\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF\xFF\xFF"sv, "image/webp"},
    // Byte-order marks say only "text": the extension then decides.
    {"\xEF\xBB\xBF"sv, {}, "text/plain"},
    {"\xFE\xFF"sv, {}, "text/plain"},
    {"\xFF\xFE"sv, {}, "text/plain"},
};

bool matches(std::string_view body, const Signature& signature) {
    if (body.size() < signature.bytes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < signature.bytes.size(); ++i) {
        const bool checked = signature.mask.empty() || signature.mask[i] != '\0';
        if (checked && body[i] != signature.bytes[i]) {
            return false;
        }
    }
    return true;
}

std::optional<std::string_view> sniff(std::string_view body) {
    if (looks_like_html(body)) {
        return "text/html";
    }
    for (const Signature& signature : kSignatures) {
        if (matches(body, signature)) {
            return signature.type;
        }
    }
    return std::nullopt;
}

struct ExtensionType {
    std::string_view extension;
    std::string_view type;
};

constexpr ExtensionType kExtensionTypes[] = {
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"bin", "application/octet-stream"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
};

std::string_view type_for_extension(std::string_view name) {
    // The last dot counts, so "app.min.js" gives "js". A dot in a folder name does no harm:
    // "v1.2/about" gives "2/about", which no row lists, and the answer is HTML.
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return "text/html";
    }
    const std::string_view extension = name.substr(dot + 1);
    const auto* row = std::ranges::find(kExtensionTypes, extension, &ExtensionType::extension);
    return row == std::end(kExtensionTypes) ? "text/html" : row->type;
}

} // namespace

std::string_view content_type(std::string_view body, std::string_view name) {
    // An SVG may open with a comment, and "<!-- " would be sniffed as HTML, so its name decides
    // alone.
    if (!name.ends_with(".svg")) {
        // A style sheet "a.css" that starts with a byte-order mark sniffs as plain text and still
        // gets text/css below.
        if (const auto sniffed = sniff(body); sniffed && *sniffed != "text/plain") {
            return *sniffed;
        }
    }
    return type_for_extension(name);
}

} // namespace orvix
