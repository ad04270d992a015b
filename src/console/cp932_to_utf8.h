// Code page 932 text converted to UTF-8 at compile time, so that the
// catalogue is spelled once, in code page 932, and a UTF-8 terminal is shown
// the same words. The conversion knows what the catalogue holds, no more:
// ASCII, the kana, and the other double-byte characters in the table below.
// Each is converted as code page 932 maps it, which the Windows console
// shows.
// A text holding any other character has no UTF-8 size, and the catalogue
// then fails to compile; add the character's row, in the order of its code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct cp932_character {
    std::uint16_t code;  // lead byte, then trail byte
    char32_t code_point;
};

// The double-byte characters of the catalogue that are not kana, in the order
// of their codes. A row is what Python prints for the two bytes:
//   python3 -c "print(hex(ord(bytes.fromhex('9841').decode('cp932'))))"
inline constexpr cp932_character CP932_CHARACTERS[] = {
    {0x8141, 0x3001},  // 、
    {0x8142, 0x3002},  // 。
    {0x8148, 0xFF1F},  // ？
    {0x815B, 0x30FC},  // ー
    {0x8163, 0x2026},  // …
    {0x8183, 0xFF1C},  // ＜
    {0x8184, 0xFF1E},  // ＞
    {0x88CD, 0x56F2},  // 囲
    {0x88E1, 0x9055},  // 違
    {0x899F, 0x62BC},  // 押
    {0x89BA, 0x4E0B},  // 下
    {0x89BD, 0x4F55},  // 何
    {0x89E6, 0x753B},  // 画
    {0x8A67, 0x62E1},  // 拡
    {0x8AAE, 0x5B8C},  // 完
    {0x8ADC, 0x542B},  // 含
    {0x8C60, 0x5F62},  // 形
    {0x8C85, 0x6841},  // 桁
    {0x8CE3, 0x5F8C},  // 後
    {0x8DC5, 0x6700},  // 最
    {0x8E6E, 0x59CB},  // 始
    {0x8E71, 0x5B50},  // 子
    {0x8EAE, 0x5F0F},  // 式
    {0x8EB8, 0x5931},  // 失
    {0x8F49, 0x7D42},  // 終
    {0x8F6F, 0x51FA},  // 出
    {0x8F89, 0x521D},  // 初
    {0x8FAC, 0x5C0F},  // 小
    {0x9094, 0x6570},  // 数
    {0x9149, 0x9078},  // 選
    {0x919C, 0x50CF},  // 像
    {0x91B5, 0x63C3},  // 揃
    {0x91E5, 0x5927},  // 大
    {0x91F0, 0x629E},  // 択
    {0x92A3, 0x5F35},  // 張
    {0x92B4, 0x8D85},  // 超
    {0x92B7, 0x9577},  // 長
    {0x93AF, 0x540C},  // 同
    {0x93FC, 0x5165},  // 入
    {0x9473, 0x6557},  // 敗
    {0x94CD, 0x7BC4},  // 範
    {0x94D4, 0x756A},  // 番
    {0x9594, 0x90E8},  // 部
    {0x95AA, 0x5206},  // 分
    {0x95FB, 0x65B9},  // 方
    {0x97B9, 0x4E86},  // 了
    {0x97CD, 0x529B},  // 力
    {0x9841, 0x9023},  // 連
};

// One character read from the front of code page 932 text: its code point
// and its size in bytes, which is 0 where the character is not known here.
struct cp932_decoded {
    char32_t code_point;
    std::size_t size;
};

constexpr cp932_decoded decode_cp932(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) {
        return {lead, 1};
    }
    if (text.size() < 2) {
        return {0, 0};
    }
    const auto trail = static_cast<unsigned char>(text[1]);
    // Hiragana lie in one run, as in Unicode; katakana too, but for the trail
    // byte 0x7F, which no code page 932 character has.
    if (lead == 0x82 && trail >= 0x9F && trail <= 0xF1) {
        return {char32_t{0x3041} + (trail - 0x9F), 2};
    }
    if (lead == 0x83 && trail >= 0x40 && trail <= 0x96 && trail != 0x7F) {
        return {char32_t{0x30A1} + (trail - 0x40) - (trail > 0x7F ? 1 : 0), 2};
    }
    const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
    for (const cp932_character& known : CP932_CHARACTERS) {
        if (known.code == code) {
            return {known.code_point, 2};
        }
    }
    return {0, 0};
}

// Code page 932 maps into the Basic Multilingual Plane only: three bytes at
// most.
constexpr std::size_t utf8_size(char32_t code_point) {
    return code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : 3;
}

// The size of `text` in UTF-8, or none where it holds a character not known
// here.
inline constexpr std::size_t NOT_CONVERTIBLE = static_cast<std::size_t>(-1);

constexpr std::size_t utf8_size_of_cp932(std::string_view text) {
    std::size_t size = 0;
    while (!text.empty()) {
        const cp932_decoded character = decode_cp932(text);
        if (character.size == 0) {
            return NOT_CONVERTIBLE;
        }
        size += utf8_size(character.code_point);
        text.remove_prefix(character.size);
    }
    return size;
}

// Writes `text`, whose every character is known here, in UTF-8 at `out`;
// returns the end of what it wrote.
constexpr char* put_utf8_of_cp932(std::string_view text, char* out) {
    while (!text.empty()) {
        const cp932_decoded character = decode_cp932(text);
        const char32_t c = character.code_point;
        switch (utf8_size(c)) {
            case 1:
                *out++ = static_cast<char>(c);
                break;
            case 2:
                *out++ = static_cast<char>(0xC0 | c >> 6);
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
                break;
            default:
                *out++ = static_cast<char>(0xE0 | c >> 12);
                *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
                break;
        }
        text.remove_prefix(character.size);
    }
    return out;
}
