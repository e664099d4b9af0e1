#include "orvix/assets.hpp"

#include "orvix/serving/content_type.hpp"
#include "orvix/serving/percent_decode.hpp"
#include "orvix/serving/utf8.hpp"

#include <algorithm>
#include <brotli/decode.h>
#include <memory>

namespace orvix {

const AssetEntry* AssetTable::find(std::string_view key) const {
    const auto entry = std::ranges::lower_bound(entries_, key, {}, &AssetEntry::key);
    return entry != entries_.end() && entry->key == key ? &*entry : nullptr;
}

namespace {

struct DecoderDeleter {
    void operator()(BrotliDecoderState* decoder) const { BrotliDecoderDestroyInstance(decoder); }
};

// The decoder hands out its output piece by piece and each piece is appended to a body
// reserved at the recorded size, so every byte is written once: a body sized up front
// would be zero-filled first, which for a stream stored nearly uncompressed costs as much
// as the decoding. A stream that yields more or fewer bytes than recorded is as broken as
// one that fails.
std::optional<std::string> decode(const AssetEntry& entry) {
    const std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(entry.size);
    std::size_t available_in = entry.brotli.size();
    const std::uint8_t* next_in = entry.brotli.data();
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        std::size_t available_out = 0;
        result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                               &available_out, nullptr, nullptr);
        while (BrotliDecoderHasMoreOutput(decoder.get())) {
            std::size_t length = 0; // as much as there is
            const std::uint8_t* piece = BrotliDecoderTakeOutput(decoder.get(), &length);
            if (length > entry.size - bytes.size()) {
                return std::nullopt;
            }
            bytes.append(reinterpret_cast<const char*>(piece), length);
        }
    }
    if (result != BROTLI_DECODER_RESULT_SUCCESS || bytes.size() != entry.size) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<std::string> AssetTable::get(std::string_view key) const {
    const AssetEntry* entry = find(key);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return decode(*entry);
}

std::string asset_key(std::string_view name) {
    if (name.starts_with('/')) {
        return std::string(name);
    }
    // Appended rather than `"/" + std::string(name)`, which g++ 12 at -O3 wrongly reports as
    // an overlapping copy (-Wrestrict).
    std::string key;
    key.reserve(name.size() + 1);
    key += '/';
    key += name;
    return key;
}

namespace {

// What a request name is looked up as, in order: itself, a page, a folder's page.
constexpr std::string_view kLookupSuffixes[] = {"", ".html", "/index.html"};

std::optional<Response> answer(const AssetTable& table, std::string_view key, std::string_view name,
                               std::string_view origin) {
    std::optional<std::string> body = table.get(key);
    if (!body) {
        return std::nullopt;
    }
    if (key.ends_with(".html")) {
        body = repair_utf8(std::move(*body));
    }
    // Built in place: a braced list of headers would be copied, string by string.
    Response response{200, {}, std::move(*body)};
    response.headers.reserve(2);
    response.headers.emplace_back("Access-Control-Allow-Origin", origin);
    response.headers.emplace_back("Content-Type", content_type(response.body, name));
    return response;
}

} // namespace

Response serve(const AssetTable& table, std::string_view url, std::string_view origin) {
    std::string_view path(url.begin(),
                          std::ranges::find_if(url, [](char c) { return c == '?' || c == '#'; }));
    // Any other host, or another scheme, gets the page.
    path = path.starts_with(kPageOrigin) ? path.substr(kPageOrigin.size()) : std::string_view{};
    if (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    // A path without escapes or bytes beyond ASCII decodes to itself: only others need a copy.
    std::string decoded;
    if (std::ranges::any_of(path, [](char c) { return c == '%' || (c & 0x80) != 0; })) {
        decoded = repair_utf8(percent_decode(path));
        path = decoded;
    }
    const std::string_view name = path.empty()            ? std::string_view("index.html")
                                  : path.starts_with('/') ? path.substr(1)
                                                          : path;

    // One key, its suffix swapped in place, serves every lookup of the name.
    std::string key = asset_key(name);
    const std::size_t stem = key.size();
    for (const std::string_view suffix : kLookupSuffixes) {
        key.resize(stem);
        key += suffix;
        if (std::optional<Response> response = answer(table, key, name, origin)) {
            return std::move(*response);
        }
    }
    // An unknown name falls back to the page, so client-side routes load it.
    if (std::optional<Response> response = answer(table, "/index.html", name, origin)) {
        return std::move(*response);
    }
    std::string message = "asset not found: ";
    message += name;
    return {500,
            {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", std::string(origin)}},
            std::move(message)};
}

} // namespace orvix
