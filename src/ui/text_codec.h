#pragma once
// The core keeps every text as the bytes of the files (Windows-1252); screens
// speak QString. These two are the only crossing between them.

#include <QString>

#include <string>
#include <string_view>

namespace vnx::ui {

// Bytes 0x80-0x9F by the Windows-1252 table, all others as Latin-1. The five
// bytes that table leaves undefined come through as the control characters of
// the same number, so any byte string survives a round trip unchanged.
QString fromCp1252(std::string_view bytes);

// The reverse; a character Windows-1252 cannot hold becomes '?'.
std::string toCp1252(const QString& text);

// Multi-line texts (comments) are stored with CR LF; an edit box works with LF.
QString fromCp1252Lines(std::string_view bytes);
std::string toCp1252Lines(const QString& text);

}  // namespace vnx::ui
