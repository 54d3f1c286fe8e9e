#pragma once
// Tables saved for a spreadsheet: one line per row, cells joined by the
// chosen separator. A cell holding the separator, a quote or a line break is
// enclosed in quotes with its quotes doubled (RFC 4180); a cell starting with
// "=", "+", "-" or "@" gets a leading apostrophe so a spreadsheet shows it as
// text instead of running it as a formula. UTF-8 with a byte-order mark (so
// spreadsheets take the encoding), lines ending in CR LF.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

namespace vcl {

QByteArray CsvText(const std::vector<QStringList>& rows, QChar separator);
// Written atomically; false with the reason in error when it failed.
bool WriteCsvFile(const QString& path, const std::vector<QStringList>& rows, QChar separator,
                  QString* error = nullptr);

}  // namespace vcl
