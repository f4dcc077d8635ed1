#pragma once
// The program's texts are Windows-1252 bytes; terminals, JSON and Qt speak UTF-8.

#include <string>
#include <string_view>

namespace vnx::common {

std::string cp1252ToUtf8(std::string_view bytes);
// Characters without a Windows-1252 form become '?'; malformed UTF-8 bytes are taken as Latin-1.
std::string utf8ToCp1252(std::string_view utf8);

}  // namespace vnx::common
