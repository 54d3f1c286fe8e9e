#pragma once
// The hand-over store between the launcher and the editor: the values
// "RunOK" and "ImgName" of the key Software\Mervalo\Param, kept in
// ConfigFolder()/registry.ini. ImgName is only ever a picture path to open.
#include <QString>

namespace platform {

QString HandOverFile();
QString ReadHandOver(const QString& name, const QString& def = QString());
bool ReadHandOverBool(const QString& name, bool def);
void WriteHandOver(const QString& name, const QString& value);
void WriteHandOverBool(const QString& name, bool value);

}  // namespace platform
