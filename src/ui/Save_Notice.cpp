// The notice that the player's progress cannot be saved: shown once a run, closed by the player.
#include "ui/Save_Notice.h"

#include "platform/core/save_trouble.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

void Save_Notice::on_create() {
    instance = this;
    if (panel) panel->set_active(false);
}

void Save_Notice::on_update() {
    std::optional<std::string> text = engine::save_trouble::take();
    if (!text) return;
    if (message) message->text = std::move(*text);
    if (panel) panel->set_active(true);
}

void Save_Notice::on_destroy() {
    if (instance == this) instance = nullptr;
}

void Save_Notice::Close() {
    if (panel) panel->set_active(false);
}

std::string Save_Notice::showing() const {
    if (!panel || !panel->active_in_hierarchy() || !message) return {};
    return message->text;
}
