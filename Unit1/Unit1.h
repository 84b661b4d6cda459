// The main window: three input fields with their captions, a heading, the output area and
// the Calculate and Clear buttons. Everything but the two handlers is stored layout.
#pragma once

#include <QObject>

#include <string_view>

#include "forms/Layout.h"
#include "forms/TBitBtn.h"
#include "forms/TEdit.h"
#include "forms/TForm.h"
#include "forms/TLabel.h"
#include "forms/TMemo.h"

namespace forms {
class TApplication;
}

class TForm1 : public forms::TForm {
 public:
  explicit TForm1(forms::TApplication* owner);

  // The published fields, bound by name once the stored layout is applied.
  forms::TEdit* Edit1 = nullptr;
  forms::TEdit* Edit2 = nullptr;
  forms::TEdit* Edit3 = nullptr;
  forms::TLabel* Label1 = nullptr;
  forms::TLabel* Label2 = nullptr;
  forms::TLabel* Label3 = nullptr;
  forms::TLabel* Label4 = nullptr;
  forms::TMemo* Memo1 = nullptr;
  forms::TBitBtn* BitBtn1 = nullptr;
  forms::TBitBtn* BitBtn2 = nullptr;

  // The published handlers. Calculate: the growth schedule of the three field texts, each
  // line appended to the output area the moment it is computed. Clear: the output area
  // empty. Neither catches anything; an error goes on to the application's error report.
  void BitBtn1Click(QObject* sender);
  void BitBtn2Click(QObject* sender);

 protected:
  forms::TNotifyEvent FindMethod(std::string_view name) override;
};

// The stored layout of the main window.
const forms::FormLayout& Form1Layout();

// The main window of the program; set by the application object as it creates it.
extern TForm1* Form1;
