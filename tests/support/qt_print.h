#pragma once

// Readable failure messages for Qt strings in GoogleTest.
#include <QString>
#include <QStringList>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) { *out << '[' << texts.join(',').toStdString() << ']'; }
QT_END_NAMESPACE
