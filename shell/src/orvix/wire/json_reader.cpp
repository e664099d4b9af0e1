#include "orvix/wire/json_reader.hpp"

#include "orvix/serving/utf8.hpp"
#include "orvix/wire/json_text.hpp"

#include <algorithm>
#include <vector>

namespace orvix {
namespace {

using nlohmann::json;

// Reads JSON text into a value, writing each text once into a buffer of its size. The JSON
// library's own parser keeps every character of a token twice more on the way (once as an
// int), which for a long text in a page's message costs several times its size. Whatever
// this reader is unsure of (numbers beyond its reading, a byte order mark) it leaves to the
// library's parser by failing; it never takes what the library refuses.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<json> read() {
        json value;
        skip_space();
        if (!read_value(value, 0)) {
            return std::nullopt;
        }
        skip_space();
        if (at_ != text_.size()) {
            return std::nullopt;
        }
        return value;
    }

  private:
    static constexpr int kDeepest = 512; // callers bound the nesting far below this

    bool read_value(json& out, int depth) {
        if (at_ >= text_.size() || depth > kDeepest) {
            return false;
        }
        switch (text_[at_]) {
        case '{':
            return read_object(out, depth);
        case '[':
            return read_array(out, depth);
        case '"': {
            std::string text;
            if (!read_string(text)) {
                return false;
            }
            out = std::move(text);
            return true;
        }
        case 't':
            return read_word("true", out, true);
        case 'f':
            return read_word("false", out, false);
        case 'n':
            return read_word("null", out, nullptr);
        default:
            return read_number(out);
        }
    }

    bool read_object(json& out, int depth) {
        out = json::object();
        ++at_; // {
        skip_space();
        if (take('}')) {
            return true;
        }
        do {
            skip_space();
            std::string name;
            if (at_ >= text_.size() || text_[at_] != '"' || !read_string(name)) {
                return false;
            }
            skip_space();
            if (!take(':')) {
                return false;
            }
            skip_space();
            json& member = out[std::move(name)]; // a name given twice: the last value wins
            if (!read_value(member, depth + 1)) {
                return false;
            }
            skip_space();
        } while (take(','));
        return take('}');
    }

    bool read_array(json& out, int depth) {
        out = json::array();
        ++at_; // [
        skip_space();
        if (take(']')) {
            return true;
        }
        do {
            skip_space();
            json item;
            if (!read_value(item, depth + 1)) {
                return false;
            }
            out.push_back(std::move(item));
            skip_space();
        } while (take(','));
        return take(']');
    }

    template <typename Value> bool read_word(std::string_view word, json& out, Value value) {
        if (text_.substr(at_, word.size()) != word) {
            return false;
        }
        at_ += word.size();
        out = value;
        return true;
    }

    // The number's text by JSON's grammar, then read by the library, so that integers,
    // unsigned integers and floating point come out exactly as there.
    bool read_number(json& out) {
        const std::size_t start = at_;
        take('-');
        if (take('0')) {
        } else if (!digits()) {
            return false;
        }
        if (take('.') && !digits()) {
            return false;
        }
        if (take('e') || take('E')) {
            if (!take('+')) {
                take('-');
            }
            if (!digits()) {
                return false;
            }
        }
        out = json::parse(text_.substr(start, at_ - start), nullptr, false);
        return !out.is_discarded();
    }

    bool digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            ++at_;
        }
        return at_ > start;
    }

    // A string literal at the cursor, its escapes decoded, as well-formed UTF-8.
    bool read_string(std::string& out) {
        ++at_; // "
        // The literal's end first, so that the text is written once into room of its size.
        std::size_t end = at_;
        for (;;) {
            end = plain_json_run(text_, end);
            if (end >= text_.size()) {
                return false;
            }
            if (text_[end] == '"') {
                break;
            }
            end += text_[end] == '\\' ? 2 : 1;
        }
        out.reserve(end - at_);
        while (at_ < end) {
            const std::size_t run = std::min(plain_json_run(text_, at_), end);
            const std::string_view plain = text_.substr(at_, run - at_);
            if (!is_utf8(plain)) {
                return false;
            }
            out.append(plain);
            at_ = run;
            if (at_ < end && !read_escape(out)) {
                return false; // an escape the reader does not take, or a control character
            }
        }
        at_ = end + 1;
        return true;
    }

    bool read_escape(std::string& out) {
        if (text_[at_] != '\\' || at_ + 1 >= text_.size()) {
            return false;
        }
        const char kind = text_[at_ + 1];
        at_ += 2;
        switch (kind) {
        case '"':
        case '\\':
        case '/':
            out += kind;
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            return read_code_point(out);
        default:
            return false;
        }
    }

    // \uXXXX, a surrogate pair as two of them; a lone surrogate is no text.
    bool read_code_point(std::string& out) {
        auto code = hex4();
        if (!code) {
            return false;
        }
        char32_t point = *code;
        if (point >= 0xD800 && point <= 0xDBFF) {
            if (text_.substr(at_, 2) != "\\u") {
                return false;
            }
            at_ += 2;
            const auto low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                return false;
            }
            point = 0x10000 + ((point - 0xD800) << 10) + (*low - 0xDC00);
        } else if (point >= 0xDC00 && point <= 0xDFFF) {
            return false;
        }
        if (point < 0x80) {
            out += static_cast<char>(point);
        } else if (point < 0x800) {
            out += static_cast<char>(0xC0 | (point >> 6));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            out += static_cast<char>(0xE0 | (point >> 12));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (point >> 18));
            out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
        return true;
    }

    std::optional<char32_t> hex4() {
        if (at_ + 4 > text_.size()) {
            return std::nullopt;
        }
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<char32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<char32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<char32_t>(c - 'A' + 10);
            } else {
                return std::nullopt;
            }
        }
        return value;
    }

    void skip_space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    bool take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

std::optional<json> read_json(std::string_view text) {
    if (auto value = Reader(text).read()) {
        return value;
    }
    // What the reader does not take, the library decides on.
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

} // namespace orvix
