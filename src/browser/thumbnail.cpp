#include "browser/thumbnail.h"

#include <QVBoxLayout>

TThumbnail_form* Thumbnail_form = nullptr;

TThumbnail_form::TThumbnail_form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Thumbnail_form"));
  setWindowTitle(QStringLiteral("Bildbrowser"));
  auto* v = new QVBoxLayout(this);
  Memo2 = new vcl::TMemo(this);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  v->addWidget(Memo2);
  Bis_Date = QDateTime::currentDateTime();
  Ab_Date = Bis_Date.addDays(-3650);
}

void TThumbnail_form::SaveDockLayout(vcl::TIniFile&) {}
