/*
 * Reads, checks and writes document files and gives each path a comparable identity. Reading runs
 * from raw bytes through JSON to a checked node, and saving runs from documentFileBytes to
 * writeFileAtomically.
 */
#include "editor/documents/document_file.h"

#include "platform/regular_file_reader.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace vek {

QString documentKey(const QString& path)
{
    const QFileInfo info(path);
    QString key = info.canonicalFilePath();
    // canonicalFilePath is empty when nothing exists at the path, as before a first save.
    if (key.isEmpty())
        key = info.absoluteFilePath();
#ifdef Q_OS_WIN
    key = key.toCaseFolded();
#endif
    return key;
}

bool isVekDocument(const J& document)
{
    const J& schema = document.member("schema");
    const J& version = document.member("version");
    const bool versionOne =
        (version.type == J::Type::Number || version.type == J::Type::String) && version.text == "1";
    return document.type == J::Type::Object && schema.type == J::Type::String && schema.text == "vek.ast" &&
           versionOne && document.member("body").type == J::Type::Array &&
           document.member("functions").type == J::Type::Array;
}

DocumentReadResult readDocumentFile(const QString& path, J& document, QString& error)
{
    QByteArray bytes;
    if (!platform::readRegularFile(path, bytes, error))
        return DocumentReadResult::Unreadable;
    QJsonParseError parseError;
    const QJsonDocument parsed = parseJsonText(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !parsed.isObject())
        return DocumentReadResult::Invalid;
    J loaded = readJson(QJsonValue(parsed.object()));
    if (!isVekDocument(loaded))
        return DocumentReadResult::Invalid;
    // Assigned only after both checks, so a refused file leaves the caller's `document` as it was.
    // An Invalid result puts no reason of its own in `error`.
    document = std::move(loaded);
    return DocumentReadResult::Read;
}

QByteArray documentFileBytes(const J& document)
{
    return QJsonDocument(writeJson(document).toObject()).toJson(QJsonDocument::Indented);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    // QSaveFile's commit does not notice a failed flush of its buffer and
    // would rename a cut-short temporary over the old file: flush here.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Taken before cancelWriting, so the text is still that of the failed write.
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

QString withDocumentSuffix(const QString& path)
{
    // Only the file name counts: "prog" and "dir.d/prog" gain ".vek", while "prog.txt" stays as it
    // is.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".vek") : path;
}

}  // namespace vek
