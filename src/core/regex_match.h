#pragma once

#include <string>

namespace vek {

// True when the whole of text (UTF-8) matches pattern, a regular expression
// in the ECMAScript-like grammar shared with Perl (character classes,
// groups, quantifiers, escapes); never only a part of it. An invalid pattern
// matches nothing. Compiled patterns are kept per thread.
bool regexFullMatch(const std::string& text, const std::string& pattern);

}  // namespace vek
