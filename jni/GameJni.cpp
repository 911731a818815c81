// The game as a JNI library: the entry points a phone's Java part calls, and the one call
// back into it. Java side (package com.lumivale.pebblequest):
//   class GameRenderer {
//     static native void nativeSetWritablePath(String dir);   // before nativeInit
//     static native void nativeAddSearchPath(String dir);     // before nativeInit
//     static native void nativeInit(int widthPixels, int heightPixels);  // surface created
//     static native void nativeRender(float seconds);         // one frame; seconds since the last
//     static native void nativeTouch(int phase, int id, float xPixels, float yPixels);
//                                                             // phase 0 down, 1 move, 2 up, 3 cancel
//     static native void nativeOnPause();                     // the activity's onPause
//     static native void nativeOnResume();                    // the activity's onResume
//   }
//   class GameBridge {
//     static native void nativeReceive(String envelope);      // a message for the game, any thread
//     static void fromNative(String envelope);                // a message from the game (Java side)
//   }
// Every call but nativeReceive must come from the thread that renders: the game's main thread.
//
// What to watch for: nothing may throw or crash back into the JVM. Strings cross as UTF-16
// and are converted here (JNI's "modified UTF-8" is not UTF-8); a Java exception raised by
// fromNative is logged and cleared; a message that cannot be delivered is logged and dropped.
#include <jni.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/io/FileUtils.h"
#include "engine/backend/NullRenderer.h"
#include "engine/scene/Director.h"
#include "game/app/DataDirs.h"
#include "game/app/GameApplication.h"
#include "game/bridge/BridgeMessages.h"

namespace {

JavaVM* javaVM = nullptr;
jclass bridgeClass = nullptr;  // global reference to GameBridge
jmethodID fromNative = nullptr;
// Created by the first nativeInit and kept for the life of the process.
GameApplication* application = nullptr;
engine::NullRenderer* renderer = nullptr;
std::vector<std::string> extraSearchPaths;

constexpr const char* kBridgeClass = "com/lumivale/pebblequest/GameBridge";

void clearJavaException(JNIEnv* env, const char* where) {
    if (!env->ExceptionCheck()) return;
    env->ExceptionClear();
    engine::log("jni: a Java exception in %s was cleared", where);
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    jsize n = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        clearJavaException(env, "GetStringChars");
        return {};
    }
    std::string out;
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        uint32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    env->ReleaseStringChars(text, units);
    return out;
}

// The outgoing envelope is ASCII (the bridge escapes everything else), so each byte is one
// UTF-16 unit; anything else would be a fault upstream and is replaced, not passed on.
jstring toJava(JNIEnv* env, const std::string& text) {
    std::u16string units;
    units.reserve(text.size());
    for (unsigned char ch : text) units += ch < 0x80 ? char16_t(ch) : u'\uFFFD';
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

// A JVM that exits runs the library's static destructors, and the engine's frame hooks go
// before the bridge that would still unregister from them. Nobody shuts the game down on a
// phone (the process is killed), so only the bridge is let go here, ahead of the hooks.
void releaseBridgeAtExit() { engine::NativeBridge::destroyInstance(); }

void sendToJava(const std::string& method, const std::string& body) {
    JNIEnv* env = nullptr;
    if (!javaVM || !bridgeClass || !fromNative ||
        javaVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
        engine::log("jni: no Java side to send \"%s\" to; message dropped", method.c_str());
        return;
    }
    jstring envelope = toJava(env, bridge::encodeEnvelope(method, body));
    if (!envelope) {
        clearJavaException(env, "NewString");
        return;
    }
    env->CallStaticVoidMethod(bridgeClass, fromNative, envelope);
    clearJavaException(env, "GameBridge.fromNative");
    env->DeleteLocalRef(envelope);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    javaVM = vm;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) return JNI_ERR;
    // Looked up here: only now is the class loader the one that loaded the library.
    jclass found = env->FindClass(kBridgeClass);
    if (found) {
        bridgeClass = static_cast<jclass>(env->NewGlobalRef(found));
        env->DeleteLocalRef(found);
        fromNative = env->GetStaticMethodID(bridgeClass, "fromNative", "(Ljava/lang/String;)V");
    }
    clearJavaException(env, "JNI_OnLoad");
    if (!fromNative) engine::log("jni: %s.fromNative(String) not found; messages to Java are dropped", kBridgeClass);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_lumivale_pebblequest_GameRenderer_nativeSetWritablePath(JNIEnv* env, jclass,
                                                                                        jstring dir) {
    std::string path = toUtf8(env, dir);
    if (!path.empty()) engine::FileUtils::getInstance()->setWritablePath(path);
}

JNIEXPORT void JNICALL Java_com_lumivale_pebblequest_GameRenderer_nativeAddSearchPath(JNIEnv* env, jclass,
                                                                                      jstring dir) {
    std::string path = toUtf8(env, dir);
    if (!path.empty()) extraSearchPaths.push_back(path);
}

JNIEXPORT void JNICALL Java_com_lumivale_pebblequest_GameRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                             jint height) {
    // A re-created surface calls again; the game is already running.
    if (application) return;
    if (width < 64 || height < 64 || width > 16384 || height > 16384) {
        engine::log("jni: nativeInit with a %dx%d surface refused", static_cast<int>(width), static_cast<int>(height));
        return;
    }
    auto* files = engine::FileUtils::getInstance();
    // The app's own directories first, then the program's (build tree or installed share).
    for (const std::string& p : extraSearchPaths) files->addSearchPath(p);
    for (const std::string& p : game::defaultSearchPaths()) files->addSearchPath(p);
    engine::NativeBridge::getInstance()->setOutgoingHandler(sendToJava);
    std::atexit(releaseBridgeAtExit);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    // No drawing backend for a phone's GL surface yet: frames run, nothing is drawn.
    renderer = new engine::NullRenderer();
    director->setRenderer(renderer);
    application = new GameApplication();
    if (!application->applicationDidFinishLaunching()) engine::log("jni: the first scene could not be built");
}

JNIEXPORT void JNICALL Java_com_lumivale_pebblequest_GameRenderer_nativeRender(JNIEnv*, jclass, jfloat seconds) {
    if (!application) return;
    // A stall (a debugger, the app paused) must not make every action jump to its end.
    float dt = seconds == seconds ? std::clamp(static_cast<float>(seconds), 0.0f, 0.25f) : 0.0f;
    engine::Director::getInstance()->mainLoop(dt);
}

JNIEXPORT void JNICALL Java_com_lumivale_pebblequest_GameRenderer_nativeTouch(JNIEnv*, jclass, jint phase, jint id,
                                                                              jfloat x, jfloat y) {
    if (!application || !(x == x) || !(y == y)) return;
    engine::Director* director = engine::Director::getInstance();
    director->dispatchTouch(static_cast<int>(phase), static_cast<int>(id), director->convertToGL({x, y}));
}

// The game stops its frames in the background (nothing is updated, messages wait) and
// makes up for the time away from "last_time" when it comes back.
JNIEXPORT void JNICALL Java_com_lumivale_pebblequest_GameRenderer_nativeOnPause(JNIEnv*, jclass) {
    if (application) application->applicationDidEnterBackground();
}

JNIEXPORT void JNICALL Java_com_lumivale_pebblequest_GameRenderer_nativeOnResume(JNIEnv*, jclass) {
    if (application) application->applicationWillEnterForeground();
}

JNIEXPORT void JNICALL Java_com_lumivale_pebblequest_GameBridge_nativeReceive(JNIEnv* env, jclass,
                                                                              jstring envelope) {
    if (!envelope) {
        engine::log("jni: null envelope dropped");
        return;
    }
    bridge::deliverEnvelope(toUtf8(env, envelope));
}

}  // extern "C"
