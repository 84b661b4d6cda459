#include "forms/ApplicationWindow.h"

namespace forms {

struct ApplicationWindow::Native {};

ApplicationWindow::ApplicationWindow(const QString&, Requests) {}
ApplicationWindow::~ApplicationWindow() = default;
void ApplicationWindow::Own(QWidget&) {}
void ApplicationWindow::ShowButton(platform::StartupShow) {}

}  // namespace forms
