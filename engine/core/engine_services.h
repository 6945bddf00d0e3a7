#pragma once

#include <functional>
#include <typeindex>
#include <typeinfo>

namespace qm::engine {

class Application;
class ContentReader;
class EngineExtension;
class Input;
class Log;
class Preferences;
class SceneManager;
class SceneObject;
class Time;

// The engine's services as a subsystem reaches them, through its components, assets and extensions,
// without the Engine that owns and wires them all (it sits above every subsystem).
class EngineServices {
  public:
    virtual ~EngineServices() = default;

    virtual Log& GetLog() = 0;
    virtual Time& GetTime() = 0;
    virtual Input& GetInput() = 0;
    virtual Application& App() = 0;
    virtual Preferences& Prefs() = 0;
    virtual SceneManager& Scenes() = 0;
    virtual const ContentReader& Content() const = 0;
    // The simulated clock and no sound device.
    virtual bool IsSimulated() const = 0;

    // Delivers a focus change to the application services and every live component.
    virtual void SetFocus(bool focus) = 0;
    // Every object of the loaded scenes, depth first, in scene load order.
    virtual void ForEachObject(const std::function<void(SceneObject&)>& visit) const = 0;

    // The frame subsystem of type T, or null.
    template <class T>
    T* FindExtension() const {
        return static_cast<T*>(FindExtensionOf(typeid(T)));
    }

  protected:
    virtual EngineExtension* FindExtensionOf(std::type_index type) const = 0;
};

}  // namespace qm::engine
