#pragma once
// The document a new document starts from: a template chosen for new documents names its file here, and the
// next new document reads it and empties the name, so that it serves one new document only.

#include <string>

extern std::string theDefaultContentFile;
