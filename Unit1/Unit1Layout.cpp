// The stored layout of the main window: positions and sizes in pixels for a 96 dpi screen,
// texts in UTF-8, every control's settings in the order they are applied.
#include "Unit1/Unit1.h"

namespace {

using forms::ControlLayout;
using forms::FormLayout;
using forms::Property;
using Lines = std::vector<std::string_view>;
using Properties = std::vector<Property>;

// The window font and the heading's: "MS Sans Serif", 11 and 21 pixels high, regular.
Properties StoredFont(int height) {
  // The height is stored as the caller gives it, and both callers give it negative: -11 for the
  // window, -21 for Label4. The empty list under Font.Style means no style is set, hence regular.
  return {{"Font.Charset", "DEFAULT_CHARSET"},
          {"Font.Color", "clWindowText"},
          {"Font.Height", height},
          {"Font.Name", "MS Sans Serif"},
          {"Font.Style", Lines{}}};
}

// Strings the parts together in argument order, which matters because the settings are applied in
// the order listed. It lets the list that StoredFont returns stand among settings written out by
// hand. For the window that makes 6 + 5 + 2 = 13 settings, for Label4 5 + 5 + 1 = 11.
Properties Join(std::initializer_list<Properties> parts) {
  Properties joined;
  // Nothing is merged: a name occurring in two parts would stay in the result twice, and an empty
  // part adds nothing. The elements of an initializer list are const, so the properties are
  // copied, not moved.
  for (const Properties& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

}  // namespace

// The names in here are tied to TForm1 by spelling alone. Its constructor applies this layout and
// then looks up each control by name, and FindMethod compares against the same texts that stand
// under OnClick, so a name changed here has to change there too. For that lookup the order of the
// controls does not matter: Label4 comes first here but is bound after Label3.
const FormLayout& Form1Layout() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid for each window made from it.
  static const FormLayout layout{
      "TForm1",
      Join({
          {{"Left", 175},
           {"Top", 112},
           {"Width", 612},
           {"Height", 476},
           {"Caption", "Form1"},
           {"Color", "clBtnFace"}},
          StoredFont(-11),
          {{"PixelsPerInch", 96}, {"TextHeight", 13}},
      }),
      {
          ControlLayout{"Label4", "TLabel",
                        Join({
                            {{"Left", 160},
                             {"Top", 12},
                             {"Width", 252},
                             {"Height", 24},
                             {"Caption", "расчеты денежных вкладов"}},
                            StoredFont(-21),
                            {{"ParentFont", false}},
                        })},
          ControlLayout{
              "Label1",
              "TLabel",
              {{"Left", 48}, {"Top", 112}, {"Width", 33}, {"Height", 13}, {"Caption", "сумма"}}},
          ControlLayout{
              "Label2",
              "TLabel",
              {{"Left", 48}, {"Top", 152}, {"Width", 49}, {"Height", 13}, {"Caption", "проценты"}}},
          ControlLayout{
              "Label3",
              "TLabel",
              {{"Left", 48}, {"Top", 192}, {"Width", 32}, {"Height", 13}, {"Caption", "время"}}},
          ControlLayout{"Edit1",
                        "TEdit",
                        {{"Left", 104},
                         {"Top", 104},
                         {"Width", 65},
                         {"Height", 21},
                         {"TabOrder", 0},
                         {"Text", "100"}}},
          ControlLayout{"Edit2",
                        "TEdit",
                        {{"Left", 104},
                         {"Top", 144},
                         {"Width", 49},
                         {"Height", 21},
                         {"TabOrder", 1},
                         {"Text", "5"}}},
          ControlLayout{"Edit3",
                        "TEdit",
                        {{"Left", 104},
                         {"Top", 184},
                         {"Width", 49},
                         {"Height", 21},
                         {"TabOrder", 2},
                         {"Text", "3"}}},
          ControlLayout{"Memo1",
                        "TMemo",
                        {{"Left", 216},
                         {"Top", 64},
                         {"Width", 377},
                         {"Height", 353},
                         {"Lines", Lines{"Memo1"}},
                         {"ScrollBars", "ssVertical"},
                         {"TabOrder", 3}}},
          ControlLayout{"BitBtn1",
                        "TBitBtn",
                        {{"Left", 48},
                         {"Top", 224},
                         {"Width", 161},
                         {"Height", 73},
                         {"TabOrder", 4},
                         {"OnClick", "BitBtn1Click"},
                         {"Kind", "bkOK"}}},
          ControlLayout{"BitBtn2",
                        "TBitBtn",
                        {{"Left", 216},
                         {"Top", 416},
                         {"Width", 377},
                         {"Height", 25},
                         {"Caption", "&Очистить"},
                         {"TabOrder", 5},
                         {"OnClick", "BitBtn2Click"},
                         {"Kind", "bkNo"}}},
      },
  };
  return layout;
}
