#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

namespace vxt {

// The six circuit label sets of the main window (sets 1 and 2 name circuits in titles).
using CircuitLabelSetArray = std::array<std::array<QString, 6>, 6>;

// Report categories.
inline constexpr qint16 FirstReportCategory = 21;
inline constexpr qint16 LastReportCategory = 39;

// The folder of today's reports below the web site: web root, model code, "/Temp/", the date
// "YYYYMMDD", "/".
QString reportFolder();
// The folder below which every report lies: web root, model code, "/Temp/".
QString reportsRoot();

// Sets the report's folder and file name for the category and gives them joined. The old
// file of that name is deleted (a regular file inside the reports folder only) and the
// folder made. A category outside 21..39, or a level text of the name that is not all
// digits, builds no path: "" and the two texts as they were.
QString toInitialReportOutputFilePath(qint16 cat_index, const QString &M_GroupLevel,
                                      const QString &M_MFLevel, const QString &M_OutletLevel,
                                      QString &T_CSVPath, QString &T_CSVName);

// The category's title line; col_size is set to the number of titles less one. A category
// outside 21..39 shows "ERROR!!!" and gives "" with col_size as it was.
QString toInitialReportFirstLineTitle(const CircuitLabelSetArray &labels, qint16 cat_index,
                                      qint16 &col_size);

} // namespace vxt
