#pragma once

#include "core/json_node.h"

#include <QString>
#include <QStringList>

namespace vek {

// The surface text of one expression node; empty for unknown kinds.
QString expressionText(const J& node);
// expressionText of every item of an array node; empty for other nodes.
QStringList expressionListText(const J& array);

}  // namespace vek
