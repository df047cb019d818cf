// The paths and files of the command-line personaliser, alike on Linux and
// Windows: paths are UTF-8 text on both. A file is written only whole
// (file_replacement.h).
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

enum PathKind { kPathMissing, kPathFile, kPathFolder, kPathOther };

PathKind KindOfPath(const std::string& path);

// Reads a whole file, or standard input for "-", of at most limit bytes.
// False, with *fault naming the file and the reason, otherwise.
bool ReadWholeFile(const std::string& path, uint32_t limit, std::vector<uint8_t>* bytes, std::string* fault);

// How a path is named to the user: "standard input" for "-".
std::string ShownPath(const std::string& path);

// True when both paths name one existing file (also through other
// spellings or links).
bool IsSameFile(const std::string& first, const std::string& second);

// The number of names (hard links) of an existing file; 1 when unknown.
unsigned NameCount(const std::string& path);

// The file a path names once symbolic links are followed: the path itself
// when it is no link or does not exist. False, with *fault, for a link that
// leads nowhere.
bool FollowLinks(const std::string& path, std::string* target, std::string* fault);

// Makes a folder and every missing folder above it.
bool MakeFolders(const std::string& path, std::string* fault);

std::string JoinPath(const std::string& folder, const std::string& name);
