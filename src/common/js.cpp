// Escaping of text put into JavaScript string literals.
#include "lumvane/py.hpp"

namespace lv {

// Walks the text byte by byte: bytes 0x80 and above pass through unchanged, so UTF-8 text stays
// UTF-8, except the three-byte forms of U+2028 and U+2029; with quote '"', a"b becomes "a\"b".
std::string js_string(const std::string &value, char quote) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // Room for the text and both quotes; each escape grows the string past this.
    out.reserve(value.size() + 2);
    out += quote;
    for (size_t i = 0; i < value.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == static_cast<unsigned char>(quote)) {
            out += '\\';
            out += quote;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c == 0xE2 && i + 2 < value.size() &&
                   static_cast<unsigned char>(value[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(value[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(value[i + 2]) == 0xA9)) {
            // U+2028 and U+2029 end a line in older JavaScript engines.
            out += static_cast<unsigned char>(value[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // Skips the two continuation bytes already written as the escape.
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += quote;
    return out;
}

}  // namespace lv
