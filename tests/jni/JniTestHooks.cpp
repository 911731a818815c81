// Test-only entry points, linked into a second copy of the JNI library for the JVM test:
// they put the store test scene on stage (it receives messages as the level scene does and
// opens the store as its openers do) and read back what the Java side cannot see.
#include <jni.h>

#include <cstdio>
#include <cstdlib>

#include "engine/scene/Director.h"
#include "game/app/Globals.h"
#include "tests/game/bridge/StoreFixture.h"

namespace {
engine::WeakRef<storetest::StoreScene> stageLayer;

engine::Node* productButton(int tag) {
    storetest::StoreScene* layer = stageLayer.get();
    storetest::StoreFrame* popup = layer ? layer->shopPopup.get() : nullptr;
    if (!popup) return nullptr;
    for (engine::Node* child : popup->panel->getChildren())
        if (engine::Node* b = child->getChildByTag(tag)) return b;
    return nullptr;
}
}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_lumivale_pebblequest_JniTestHooks_runStoreScene(JNIEnv*, jclass) {
    storetest::StoreScene* layer = nullptr;
    engine::Director::getInstance()->replaceScene(storetest::StoreScene::scene(&layer));
    stageLayer = engine::WeakRef<storetest::StoreScene>(layer);
}

JNIEXPORT jboolean JNICALL Java_com_lumivale_pebblequest_JniTestHooks_openStore(JNIEnv*, jclass) {
    storetest::StoreScene* layer = stageLayer.get();
    if (!layer) return JNI_FALSE;
    layer->openShop();
    return JNI_TRUE;
}

// The centre of a product button in surface pixels (top left origin), or null.
JNIEXPORT jfloatArray JNICALL Java_com_lumivale_pebblequest_JniTestHooks_productButtonPixel(JNIEnv* env, jclass,
                                                                                             jint tag) {
    engine::Node* b = productButton(static_cast<int>(tag));
    if (!b) return nullptr;
    engine::Vec2 design =
        b->convertToWorldSpace(engine::Vec2(b->getContentSize().width / 2, b->getContentSize().height / 2));
    engine::Director* d = engine::Director::getInstance();
    engine::Size frame = d->getFrameSize(), win = d->getWinSize();
    jfloat xy[2] = {design.x * frame.width / win.width, frame.height - design.y * frame.height / win.height};
    jfloatArray out = env->NewFloatArray(2);
    if (out) env->SetFloatArrayRegion(out, 0, 2, xy);
    return out;
}

JNIEXPORT jstring JNICALL Java_com_lumivale_pebblequest_JniTestHooks_facebookID(JNIEnv* env, jclass) {
    return env->NewStringUTF(facebookID.c_str());
}

JNIEXPORT jint JNICALL Java_com_lumivale_pebblequest_JniTestHooks_moves(JNIEnv*, jclass) {
    storetest::StoreScene* layer = stageLayer.get();
    return layer ? layer->moves : -1;
}

// Ends the process the way a phone ends an app: at once, without running the library's
// static destructors while the engine's worker threads may still be busy.
JNIEXPORT void JNICALL Java_com_lumivale_pebblequest_JniTestHooks_quit(JNIEnv*, jclass, jint status) {
    std::fflush(nullptr);
    std::_Exit(static_cast<int>(status));
}

}  // extern "C"
