// The UI manager: the game's screens as lists of UI objects, and whether the shop is open.
#include "ui/Ui_Manager.h"

void Ui_Manager::on_create() {
    instance = this;
}

void Ui_Manager::on_destroy() {
    if (instance == this) instance = nullptr;
}
