#pragma once

#include "core/json_node.h"

#include <QByteArray>
#include <QString>

namespace vek {

// The identity of a document file: the canonical path (links resolved) of an
// existing file, else the absolute path. Case is folded only where the file
// system ignores it (Windows); on Linux two names that differ in case are two
// files.
QString documentKey(const QString& path);

// True for a "vek.ast" version 1 document: an object whose "schema" is the
// string "vek.ast", whose "version" text is exactly "1" (the number 1 or the
// string "1") and whose "body" and "functions" are arrays.
bool isVekDocument(const J& document);

enum class DocumentReadResult { Read, Unreadable, Invalid };

// Reads the regular file at `path` (a FIFO or device is refused unread) and
// accepts it when it parses to a vek.ast version 1 document. Unreadable
// leaves the system's reason in `error`.
DocumentReadResult readDocumentFile(const QString& path, J& document, QString& error);

// The file form of a document: writeJson's object as indented JSON.
QByteArray documentFileBytes(const J& document);

// Replaces the file at `path` atomically (a temporary in the same folder,
// flushed, then renamed over it): on failure the old file stays whole and
// `error` holds the reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString& error);

// `path` with ".vek" appended when its file name has no suffix at all.
QString withDocumentSuffix(const QString& path);

}  // namespace vek
