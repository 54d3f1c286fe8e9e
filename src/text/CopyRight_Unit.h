#pragma once
// "Add Copyright": a form that only the language tools create. It carries the
// hidden blend-operation button (Tag 611) with the full blend-mode menu, so
// that the language template lists their texts, and reads its [Copyright]
// section when it is made. The copyright stamp users apply is the browser's
// copyright dialog; nothing shows this form.
#include <QString>

#include "forms/DialogForm.h"

class QMenu;

class TCopyright_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TCopyright_Form(QWidget* owner = nullptr);

  vcl::TAdvGlowButton* Operation_AdvGlowButton = nullptr;
  QMenu* Operation_AdvPopupMenu = nullptr;

  // What creation read from [Copyright].
  struct TValues {
    QString Font = QStringLiteral("arial");
    int CopyrightSize = 20;
    int TextColor = 0;
    int FontSize = 10;
    bool Bold = false, Italic = false, Underline = false;
    QString CopyrightText = QStringLiteral("Copyright © by Mervalo");
    bool WithFrame = false, AutoSize = false, PictureFrame = false;
    int FrameSize = 60;
    bool SoftShadow = true;
    int ShadowColor = 0;
    int Transparent = 100;
    int Radius = 2;
    int Xofs = 0, Yofs = 0, Angle = 0;
    bool Antialias = true;
    int FormTop = 80, FormLeft = 200;
  };
  TValues Values;

private:
  // Read once; the form is freed without being closed and writes nothing.
  forms::TSettings copyright_{QStringLiteral("Copyright")};
};
