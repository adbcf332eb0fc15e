#pragma once

#include <string>

// Type strings of the language and the name predicates of the library
// families. All functions are pure and never fail.
namespace vek {

bool isValidType(const std::string& type, bool allowVoid);
bool isScalarType(const std::string& type);
bool isNumericType(const std::string& type);
int arrayRank(const std::string& type);
std::string listElementType(const std::string& type);
std::string treeElementType(const std::string& type);
std::string optionalInnerType(const std::string& type);
std::string elementTypeOf(const std::string& type);
bool isScientificType(const std::string& type);

std::string databaseAccessorType(const std::string& name);
bool isDatabaseFunction(const std::string& name);
bool isTreeAccessorName(const std::string& name);
bool isBitFunction(const std::string& name);
bool isMathFunctionName(const std::string& name);
bool isTextFunctionName(const std::string& name);
bool isValidIdentifier(const std::string& name);
// The six kinds that read or write files and folders ("io.read", "io.write",
// "io.binary_read", "io.listdir", "io.image_read", "io.image_write").
bool isFileOperationName(const std::string& kind);

}  // namespace vek
