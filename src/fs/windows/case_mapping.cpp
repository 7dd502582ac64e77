#include "fs/case_mapping.h"

#include <windows.h>

namespace kw::fs
{

char32_t lowerCase(char32_t c)
{
    // The invariant locale, as the case folding of a search must not hang on the user's.
    wchar_t in[2];
    int length = 1;
    if (c >= 0x10000) {
        const char32_t v = c - 0x10000;
        in[0] = static_cast<wchar_t>(0xD800 + (v >> 10));
        in[1] = static_cast<wchar_t>(0xDC00 + (v & 0x3FF));
        length = 2;
    } else {
        in[0] = static_cast<wchar_t>(c);
    }
    wchar_t out[4] = {};
    const int got = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, in, length, out, 4, nullptr, nullptr, 0);
    if (got == 1 && (out[0] < 0xD800 || out[0] > 0xDFFF))
        return out[0];
    if (got == 2 && out[0] >= 0xD800 && out[0] < 0xDC00)
        return 0x10000 + ((static_cast<char32_t>(out[0]) - 0xD800) << 10) + (static_cast<char32_t>(out[1]) - 0xDC00);
    return c;
}

} // namespace kw::fs
