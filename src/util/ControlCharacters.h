// Control characters in text that a terminal will show: escaped as \xNN, or found.
#pragma once

#include <string>
#include <string_view>

// Text as a reply or a log line shows it, so that it cannot drive the reader's terminal nor begin a new
// line: control bytes (below
// 0x20, and 0x7f) written as \xNN; so are C1 characters (U+0080-U+009F), each of their two UTF-8 bytes
// (U+009B as \xc2\x9b), and every byte that is not part of well-formed UTF-8. Other UTF-8 ("ü", "°")
// stays byte for byte, and text already escaped comes back as it was.
std::string EscapeControlBytes(std::string_view line);

// True when text holds a C0 control, DEL, a C1 control as UTF-8 or a stray byte 0x80-0x9f: names that
// every client would be shown are refused with them.
bool HoldsControlCharacter(std::string_view text);

// A name or a path as a reply shows it: one with a control character (a newline, say) escaped, so the
// name stays on its line; any other as it is.
std::string ShownName(std::string_view name);
