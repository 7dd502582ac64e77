// Path texts: folders as the listing services report them ("/home/u", "/") and as list
// entries hold them ("/home/u/", "/"). Names are separated by "/" on every system; on
// Windows a path starts with its drive ("C:/Daten") or share ("//server/share/Daten"), and
// the "\" a Windows user types or reads is turned into "/" where a path comes in and back
// where it goes out.
#pragma once

#include <string>
#include <string_view>

namespace kw::fs
{

// Whether `path` is absolute: from the root ("/a"); on Windows from a drive ("C:/a") or a
// share ("//server/share/a").
bool isAbsolutePath(std::string_view path);

// How long the root of an absolute path is: 1 for "/a", 3 for "C:/a", the length of
// "//server/share/" for a share; 0 for a relative path.
std::size_t rootLength(std::string_view path);

// The path as this system writes it for a person: with "\" on Windows, as it is here.
std::string nativeSeparators(std::string_view path);

// The path with "/" between its names, as the program holds it: a Windows path's "\"
// turned into "/"; here as it is ("\" is a character of a name).
std::string portableSeparators(std::string_view path);

// `path` made absolute against `base` and normalised as text: repeated "/" collapsed, "." and
// ".." resolved without following links, no trailing "/" except at the root.
std::string normalizedAbsolute(std::string_view path, std::string_view base);

// The process's current folder, or "/" when it cannot be read.
std::string currentFolder();

// "/a/b/" → "/a/b"; a root ("/", "C:/") stays as it is.
std::string folderForm(std::string_view folder);

// "/a/b" → "/a/b/"; a text already ending in "/" stays as it is.
std::string entryForm(std::string_view folder);

// The folder followed by the name, with one "/" between them.
std::string joinPath(std::string_view folder, std::string_view name);

// The last name of a path ("/a/b.txt" → "b.txt").
std::string_view baseName(std::string_view path);

} // namespace kw::fs
