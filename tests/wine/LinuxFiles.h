#pragma once

// Facts of the Linux host that Wine runs on, read through its Z: drive: the tests' own
// source for values that the library obtains through Windows calls.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/WindowsHeaders.h"

namespace vek::wine {

// The Windows name of a Linux path under Wine's Z: drive.
inline std::string ZDrivePath(const std::string& path) {
    std::string windowsPath = "Z:" + path;
    for (char& c : windowsPath) {
        if (c == '/') c = '\\';
    }
    return windowsPath;
}

// The whole of a Linux file, such as "/proc/cpuinfo"; empty when it cannot be read.
inline std::string ReadLinuxFile(const std::string& path) {
    std::ifstream file(ZDrivePath(path), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The names in a Linux directory, without "." and "..".
inline std::vector<std::string> ListLinuxDirectory(const std::string& path) {
    const std::string pattern = ZDrivePath(path + "/*");
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = entry.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return names;
}

inline bool LinuxPathExists(const std::string& path) {
    return GetFileAttributesA(ZDrivePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The text after "key<tabs>: " on the first line of the text that starts with the key.
inline std::string FirstFieldValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line.find_first_not_of(" \t", key.size()) != colon) continue;
        const std::size_t value = line.find_first_not_of(' ', colon + 1);
        return value == std::string::npos ? std::string() : line.substr(value);
    }
    return {};
}

}  // namespace vek::wine
