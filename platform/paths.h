#pragma once

#include <string>

// Paths in the OS's own form: on POSIX "/" is the only separator and "\" an ordinary character;
// Windows takes "\" and "/" alike, and ":" after a drive letter.
namespace kestrin::platform {

// The last component of a path as a run shows it: the text after its last separator, the whole
// path when it has none, empty when it ends with one. Windows shows the text after the last "\"
// or ":", as it always has.
std::string FileName(const std::string& path);

// The path up to and including its last separator; empty when it has none.
std::string FolderPart(const std::string& path);

// The path with the OS's separator at its end, unless it ends with one already.
std::string WithTrailingSeparator(const std::string& path);

// The path as the OS writes it: on Windows every "/" becomes "\".
std::string NativeForm(std::string path);

}  // namespace kestrin::platform
