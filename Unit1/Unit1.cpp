#include "Unit1/Unit1.h"

#include "calc/GrowthSchedule.h"
#include "forms/Accessibility.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(forms::TApplication* owner) : forms::TForm(owner) {
  InitializeFromLayout(Form1Layout());
  Edit1 = FindComponent<forms::TEdit>("Edit1");
  Edit2 = FindComponent<forms::TEdit>("Edit2");
  Edit3 = FindComponent<forms::TEdit>("Edit3");
  Label1 = FindComponent<forms::TLabel>("Label1");
  Label2 = FindComponent<forms::TLabel>("Label2");
  Label3 = FindComponent<forms::TLabel>("Label3");
  Label4 = FindComponent<forms::TLabel>("Label4");
  Memo1 = FindComponent<forms::TMemo>("Memo1");
  BitBtn1 = FindComponent<forms::TBitBtn>("BitBtn1");
  BitBtn2 = FindComponent<forms::TBitBtn>("BitBtn2");
  // What a screen reader calls the controls without a caption of their own: each field the
  // caption beside it, the output area a name of its own.
  forms::NameByLabel(*Edit1, *Label1);
  forms::NameByLabel(*Edit2, *Label2);
  forms::NameByLabel(*Edit3, *Label3);
  Memo1->setAccessibleName(QStringLiteral("результаты"));
  // The window's purpose, read with its title.
  forms::DescribeByLabel(*this, *Label4);
}

void TForm1::BitBtn1Click(QObject*) {
  calc::GrowthSchedule(Edit1->Text(), Edit2->Text(), Edit3->Text(), *Memo1);
}

void TForm1::BitBtn2Click(QObject*) {
  Memo1->Clear();
}

forms::TNotifyEvent TForm1::FindMethod(std::string_view name) {
  if (name == "BitBtn1Click") return [this](QObject* sender) { BitBtn1Click(sender); };
  if (name == "BitBtn2Click") return [this](QObject* sender) { BitBtn2Click(sender); };
  return forms::TForm::FindMethod(name);
}
