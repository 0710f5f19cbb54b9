// The one application object.
#include "engine/director/Application.h"

namespace ve {
namespace {
Application* s_application = nullptr;
}

Application::Application() { s_application = this; }

Application::~Application() {
    // A newer instance may have taken the pointer over; destroying an older one must then leave it
    // alone.
    if (s_application == this) s_application = nullptr;
}

Application* Application::getInstance() { return s_application; }

} // namespace ve
