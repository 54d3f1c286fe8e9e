#pragma once
// What exiv2 reads from a file: the EXIF value of a key ("<none>" when absent).
#include <QFile>
#include <QString>
#include <exiv2/exiv2.hpp>
#include <string>

namespace exiftest {

inline std::string ExifValue(const QString& path, const char* key) {
  auto img = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
  img->readMetadata();
  auto it = img->exifData().findKey(Exiv2::ExifKey(key));
  return it == img->exifData().end() ? std::string("<none>") : it->toString();
}

}  // namespace exiftest
