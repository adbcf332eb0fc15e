#pragma once

// Small glyph maps and JSON builders for the program view's tests: the maps
// hold exactly the keys a test names, so a missing icon or label is a choice
// of the test.
#include "core/json_node.h"
#include "glyphregistry/glyph_maps.h"
#include "glyphregistry/svg_icon_engine.h"
#include "support/qt_print.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <ostream>
#include <string>


namespace vek::test {

inline QIcon squareIcon()
{
    return QIcon(new VekSvgIconEngine(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
                                      R"(<rect width="24" height="24" fill="red"/></svg>)"));
}

// Icons for a few statements, the jumps "flow.break" and "flow.return" and
// one native operation; labels in English for a few kinds; a card for comments.
inline GlyphMaps fixtureMaps()
{
    GlyphMaps maps;
    for (const char* key : {"flow.break", "flow.return", "lib.known", "data.matrix", "sys.comment", "flow.if"}) {
        maps.icons.insert(QString::fromLatin1(key), squareIcon());
    }
    maps.labels.insert(QStringLiteral("declare"), QStringLiteral("Declaration"));
    maps.labels.insert(QStringLiteral("flow.break"), QStringLiteral("Break"));
    maps.labels.insert(QStringLiteral("sys.debug"), QStringLiteral("Debug"));
    maps.labels.insert(QStringLiteral("lib.known"), QStringLiteral("Known operation"));
    maps.tips.insert(QStringLiteral("sys.comment"), QStringLiteral("<b>Comment</b>"));
    return maps;
}

// A node from JSON text, read as documents are.
inline J node(const std::string& json)
{
    QJsonParseError error;
    const QJsonDocument document = parseJsonText(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return readJson(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
}

inline std::string var(const std::string& name, const std::string& id = "")
{
    const std::string idPart = id.empty() ? "" : R"(,"id":")" + id + '"';
    return R"({"kind":"var","name":")" + name + '"' + idPart + '}';
}
inline std::string integer(int value)
{
    return R"({"kind":"literal","type":"int64","value":)" + std::to_string(value) + '}';
}
inline std::string text(const std::string& value)
{
    return R"({"kind":"literal","type":"string","value":")" + value + R"("})";
}

}  // namespace vek::test
