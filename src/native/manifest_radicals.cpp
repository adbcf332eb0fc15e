#include "native/manifest_radicals.h"

#include "core/json_node.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// Q_INIT_RESOURCE declares the resource's initialiser and must stand outside
// any namespace.
static void initManifestDataResource()
{
    Q_INIT_RESOURCE(manifest_data);
}

namespace vek::native {

namespace {

// The dictionary is ours and small; anything bigger is not it.
constexpr qint64 kMaxRadicalsBytes = 1 << 20;

}  // namespace

bool loadManifestRadicals(J& dictionary)
{
    static const bool registered = (initManifestDataResource(), true);
    (void)registered;
    QFile file(QString::fromLatin1(kManifestRadicalsResource));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.read(kMaxRadicalsBytes + 1);
    if (bytes.size() > kMaxRadicalsBytes) return false;
    QJsonParseError error;
    const QJsonDocument document = parseJsonText(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    dictionary = readJson(document.object());
    return true;
}

}  // namespace vek::native
