// A two-page tutorial panel: its first page's button turns to the second page.
#include "ui/tuto_Normal.h"

#include "platform/scene/scene_object.h"

// The first page goes before the second one comes, so an object on both pages ends shown.
void tuto_Normal::firstBuuton() {
    for (engine::SceneObject* o : first)
        o->set_active(false);
    for (engine::SceneObject* o : seconde)
        o->set_active(true);
}
