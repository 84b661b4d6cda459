// A bare form with an output area of the window's size and a button: each handler runs as a
// click of the button, as the window's do, so that the form's own run holds the area's lines.
#pragma once

#include "forms/TBitBtn.h"
#include "forms/TForm.h"
#include "forms/TMemo.h"

namespace forms_test {

template <typename Memo = forms::TMemo>
struct BareFormWithMemo {
  // The area is made with `arguments` after its parent (e.g. a capacity).
  template <typename... MemoArguments>
  explicit BareFormWithMemo(MemoArguments... arguments)
      : memo(new Memo(form.ClientArea(), arguments...)),
        button(new forms::TBitBtn(form.ClientArea())) {
    memo->setGeometry(0, 0, 377, 353);
    form.resize(400, 400);
  }

  template <typename Handler>
  void Run(Handler&& handler) {
    button->OnClick = [&](QObject*) { handler(); };
    button->Click();
    button->OnClick = {};
  }

  forms::TForm form{nullptr};
  Memo* memo;  // both belong to the form
  forms::TBitBtn* button;
};

}  // namespace forms_test
