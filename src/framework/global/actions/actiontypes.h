#pragma once

#include <any>
#include <cstddef>
#include <string>
#include <vector>

namespace orva::actions {
// The name under which an action is dispatched, such as "file-open".
using ActionCode = std::string;
using ActionCodeList = std::vector<ActionCode>;

// The arguments that travel with a dispatched action, by position. A handler reads an
// argument with the type it was given with; a missing argument or one of another type
// reads as the type's default value.
class ActionData
{
public:
    ActionData() = default;

    template<typename ... T>
    static ActionData make(const T&... args)
    {
        ActionData data;
        (data.m_args.emplace_back(args), ...);
        return data;
    }

    size_t count() const { return m_args.size(); }
    bool empty() const { return m_args.empty(); }

    template<typename T>
    void setArg(size_t index, const T& value)
    {
        if (index >= m_args.size()) {
            m_args.resize(index + 1);
        }
        m_args[index] = value;
    }

    template<typename T>
    T arg(size_t index = 0) const
    {
        if (index >= m_args.size()) {
            return T();
        }
        const T* value = std::any_cast<T>(&m_args[index]);
        return value ? *value : T();
    }

private:
    std::vector<std::any> m_args;
};
}
