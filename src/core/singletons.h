#pragma once

#include "errors.h"

#include <typeindex>
#include <unordered_map>

// The program's single-instance objects (main window, data module, dialogs), registered by start-up
// as it creates them and reached by type from anywhere.
class Singletons {
public:
    template <typename T> static void add(T *object) { map()[std::type_index(typeid(T))] = object; }
    template <typename T> static T *find()
    {
        const auto it = map().find(std::type_index(typeid(T)));
        return it == map().end() ? nullptr : static_cast<T *>(it->second);
    }
    template <typename T> static T &get()
    {
        if (T *object = find<T>())
            return *object;
        throw AppError(QStringLiteral("Internal error: %1 has not been created.").arg(QLatin1String(typeid(T).name())));
    }
    static void clear() { map().clear(); }

private:
    static std::unordered_map<std::type_index, void *> &map()
    {
        static std::unordered_map<std::type_index, void *> objects;
        return objects;
    }
};
