// Real JAR archives for the tests, written with minizip's zip interface.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using JarEntries = std::vector<std::pair<std::string, std::string>>;  // name, content

// Writes a zip archive at path holding the entries in order, deflated unless stored is set.
bool WriteJar(const std::string& path, const JarEntries& entries, bool stored = false);

// A JAR holding only "META-INF/MANIFEST.MF" with that text and a class file.
bool WriteJarWithManifest(const std::string& path, const std::string& manifest);

// Rewrites the uncompressed size that the local and central headers of entry name declare.
bool PatchUncompressedSize(const std::string& path, const std::string& name, uint32_t size);

// Overwrites the first bytes of entry name's compressed data with garbage.
bool CorruptEntryData(const std::string& path, const std::string& name);
