// Small library manifests for the native glyph tests.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace vek::testing {

// One operation: its id, parameter types, result type and label (in both
// languages).
struct OperationShape {
    QString id;
    QStringList paramTypes;
    // With this default and the next one, a test needs to give only an id and the parameter types.
    QString returns = QStringLiteral("float64[][]");
    QString label = QStringLiteral("Operation");
};

inline QJsonObject operationObject(const OperationShape& shape)
{
    // Names follow position, so types int64 and float64 become p0 and p1 and no two parameters of
    // an operation share a name. Without parameter types, "params" is still written, as an empty
    // array.
    QJsonArray params;
    for (int i = 0; i < shape.paramTypes.size(); ++i)
        params.append(QJsonObject{{"name", QStringLiteral("p%1").arg(i)}, {"type", shape.paramTypes[i]}});
    // Only id, label, params and returns vary; the other values are fixed, so a test that needs a
    // different colour or glyph must edit the returned object.
    return QJsonObject{{"id", shape.id},
                       {"label_it", shape.label},
                       {"label_en", shape.label},
                       {"help_it", "Aiuto."},
                       {"help_en", "Help."},
                       {"constraints_it", "Nessuno."},
                       {"constraints_en", "None."},
                       {"availability", "preview"},
                       {"color", "#336699"},
                       {"params", params},
                       {"returns", shape.returns},
                       {"glyph", QJsonObject{{"object", "Matrice"}, {"action", "Trasformare"}}}};
}

// A manifest of library libraryId with these operations.
inline QByteArray libraryManifest(const QString& libraryId, const std::vector<OperationShape>& operations)
{
    // Operations keep the order of the vector, and repeated ids are written as given, since
    // nothing here checks them.
    QJsonArray list;
    for (const OperationShape& shape : operations) list.append(operationObject(shape));
    const QJsonObject manifest{{"schema", "vek.library.manifest"}, {"version", 1}, {"id", libraryId},
                               {"release", "1.0.0"}, {"operations", list}};
    return QJsonDocument(manifest).toJson();
}

}  // namespace vek::testing
