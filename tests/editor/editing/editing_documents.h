#pragma once

#include "core/json_node.h"
#include "editor/editing/fragment.h"
#include "support/qt_print.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <ostream>


namespace vek_test {

// The node of a JSON text; a text that does not parse gives a null node.
inline vek::J nodeOf(const char* json)
{
    QJsonParseError error;
    const QJsonDocument parsed = vek::parseJsonText(QByteArray(json), &error);
    if (parsed.isObject()) return vek::readJson(QJsonValue(parsed.object()));
    return parsed.isArray() ? vek::readJson(QJsonValue(parsed.array())) : vek::J();
}

// The "id" texts of the array's elements, in order.
inline QStringList idsOf(const vek::J& array)
{
    QStringList ids;
    for (const vek::J& element : array.items) ids << vek::J::memberText(element, "id");
    return ids;
}

// The anchor of the block item for the owner's member, as the program tree
// gives it: the two root blocks (empty owner id) are top-level items.
inline vek::PasteAnchor blockItem(const char* ownerId, const char* member)
{
    vek::PasteAnchor anchor;
    anchor.itemId = QString::fromUtf8(ownerId);
    anchor.itemMember = QString::fromUtf8(member);
    anchor.hasParent = *ownerId != 0;
    return anchor;
}

// The anchor of a statement item inside its parent's block member.
inline vek::PasteAnchor statementItem(const char* id, const char* parentId, const char* parentMember)
{
    vek::PasteAnchor anchor;
    anchor.itemId = QString::fromUtf8(id);
    anchor.hasParent = true;
    anchor.parentId = QString::fromUtf8(parentId);
    anchor.parentMember = QString::fromUtf8(parentMember);
    return anchor;
}

// Every "id" text below the node, depth first.
inline void collectIds(const vek::J& node, QStringList& ids)
{
    if (node.type == vek::J::Type::Object && node.hasMember("id")) ids << vek::J::memberText(node, "id");
    for (const auto& entry : node.members) collectIds(entry.second, ids);
    for (const vek::J& item : node.items) collectIds(item, ids);
}

// A program with a function, an "if" holding two statements and five
// statements in "body".
inline vek::J sampleProgram()
{
    return nodeOf(R"({"schema":"vek.ast","version":1,
        "functions":[{"kind":"fn.define","id":"f1","name":"f","body":[{"kind":"io.output","id":"fp"}]}],
        "body":[{"kind":"declare","id":"a"},
                {"kind":"flow.if","id":"if","then":[{"kind":"io.output","id":"t1"},{"kind":"io.output","id":"t2"}]},
                {"kind":"io.output","id":"c"},
                {"kind":"io.output","id":"d"},
                {"kind":"io.output","id":"e"}]})");
}

}  // namespace vek_test
