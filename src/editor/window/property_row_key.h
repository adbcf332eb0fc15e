#pragma once

#include <QString>
#include <Qt>

class QTableWidgetItem;

namespace vek {

// Data roles of propertyTable's items: the value item (column 1) keeps the
// text its row was filled with, the label item (column 0) the row key.
constexpr int kPropertyBaselineRole = Qt::UserRole;
constexpr int kPropertyKeyRole = Qt::UserRole + 2;

// The key of a property row from its label item: the key role's data when
// set, else the item's text; empty for a missing item.
QString propertyRowKey(const QTableWidgetItem* labelItem);

}  // namespace vek
