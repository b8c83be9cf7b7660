// The tutorial controller: the scene's one tutorial component, reachable through its instance.
#include "ui/Tutorials_Controller.h"

void Tutorials_Controller::on_create() {
    instance = this;
}

void Tutorials_Controller::on_destroy() {
    if (instance == this) instance = nullptr;
}
