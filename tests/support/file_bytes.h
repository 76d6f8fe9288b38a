#pragma once

// Whole files as bytes, and a folder tree as what it holds, for tests that compare what the
// program wrote or left alone.

#include <map>
#include <string>

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// Every file and folder under folder, by path, with the bytes of the files ("<dir>" for a folder).
std::map<std::string, std::string> Snapshot(const std::string& folder);
