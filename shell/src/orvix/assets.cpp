#include "orvix/assets.hpp"

#include "orvix/content_type.hpp"
#include "orvix/percent_decode.hpp"
#include "orvix/utf8.hpp"

#include <algorithm>
#include <brotli/decode.h>

namespace orvix {

const AssetEntry* AssetTable::find(std::string_view key) const {
    const auto entry = std::ranges::lower_bound(entries_, key, {}, &AssetEntry::key);
    return entry != entries_.end() && entry->key == key ? &*entry : nullptr;
}

std::optional<std::string> AssetTable::get(std::string_view key) const {
    const AssetEntry* entry = find(key);
    if (entry == nullptr)
        return std::nullopt;
    // The size is known, so one call decodes straight into the result; a stream that
    // yields more or fewer bytes than recorded is as broken as one that fails.
    std::string bytes(entry->size, '\0');
    std::size_t decoded = bytes.size();
    const auto result =
        BrotliDecoderDecompress(entry->brotli.size(), entry->brotli.data(), &decoded,
                                reinterpret_cast<std::uint8_t*>(bytes.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry->size)
        return std::nullopt;
    return bytes;
}

std::string asset_key(std::string_view name) {
    return name.starts_with('/') ? std::string(name) : "/" + std::string(name);
}

Response serve(const AssetTable& table, std::string_view url, std::string_view origin) {
    std::string_view path = url.substr(0, url.find_first_of("?#"));
    // Any other host, or another scheme, gets the page.
    path = path.starts_with(page_origin) ? path.substr(page_origin.size()) : std::string_view{};
    if (path.ends_with('/'))
        path.remove_suffix(1);
    const std::string decoded = repair_utf8(percent_decode(path));
    const std::string name = decoded.empty()            ? std::string("index.html")
                             : decoded.starts_with('/') ? decoded.substr(1)
                                                        : decoded;

    // An unknown name falls back to the page, so client-side routes load it.
    for (const std::string& candidate :
         {name, name + ".html", name + "/index.html", std::string("index.html")}) {
        const std::string key = asset_key(candidate);
        std::optional<std::string> body = table.get(key);
        if (!body)
            continue;
        if (key.ends_with(".html"))
            body = repair_utf8(std::move(*body));
        const std::string_view type = content_type(*body, name);
        return {200,
                {{"Access-Control-Allow-Origin", std::string(origin)},
                 {"Content-Type", std::string(type)}},
                std::move(*body)};
    }
    return {500,
            {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", std::string(origin)}},
            "asset not found: " + name};
}

} // namespace orvix
