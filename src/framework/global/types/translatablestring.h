#pragma once

#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include <QString>

#include "global/translation.h"
#include "global/types/string.h"

namespace orva {
// A user-visible text translated only when it is shown: the source text with its
// translation context, disambiguation and plural count, and arguments substituted
// into the translation. Copies share their argument objects.
class TranslatableString
{
public:
    // One substitution step; applies itself to the lowest-numbered place markers.
    struct IArg {
        virtual ~IArg() = default;
        virtual void apply(String& str) const = 0;
        virtual void apply(QString& str) const = 0;
    };

    // Holds one or two values: an integer, two integers, two Strings or one
    // TranslatableString (substituted as its own translation).
    template<typename ... Args>
    struct Arg : public IArg {
        static_assert(sizeof...(Args) == 1 || sizeof...(Args) == 2, "one or two values");

        explicit Arg(const Args&... args)
            : m_args(args ...) {}

        void apply(String& str) const override
        {
            std::apply([&str](const auto&... a) { str = str.arg(toString(a)...); }, m_args);
        }

        void apply(QString& str) const override
        {
            // QString::arg(int, int) would read the second value as a field width, so
            // two values always travel as texts, in one step.
            if constexpr (sizeof...(Args) == 1 && std::is_integral_v<std::tuple_element_t<0, std::tuple<Args...> > >) {
                str = str.arg(std::get<0>(m_args));
            } else {
                std::apply([&str](const auto&... a) { str = str.arg(toQString(a)...); }, m_args);
            }
        }

    private:
        template<typename T>
        static auto toString(const T& v)
        {
            if constexpr (std::is_same_v<T, TranslatableString>) {
                return v.translated();
            } else {
                return v;
            }
        }

        template<typename T>
        static QString toQString(const T& v)
        {
            if constexpr (std::is_same_v<T, TranslatableString>) {
                return v.qTranslated();
            } else if constexpr (std::is_same_v<T, String>) {
                return v.toQString();
            } else {
                return QString::number(v);
            }
        }

        std::tuple<Args...> m_args;
    };

    TranslatableString() = default;
    TranslatableString(const char* context, const char* str, const char* disambiguation = nullptr, int n = -1)
        : context(context), str(String::fromUtf8(str)), disambiguation(disambiguation), n(n) {}
    TranslatableString(const char* context, const String& str, const char* disambiguation = nullptr, int n = -1)
        : context(context), str(str), disambiguation(disambiguation), n(n) {}

    bool isEmpty() const { return str.empty(); }

    // A copy with one more argument step; this string is unchanged.
    template<typename ... Args>
    TranslatableString arg(const Args&... args) const
    {
        TranslatableString res = *this;
        res.args.push_back(std::make_shared<Arg<Args...> >(args ...));
        return res;
    }

    // Empty for an empty source text; otherwise translated when there is a context
    // and then given its arguments in order.
    String translated() const
    {
        if (str.empty()) {
            return String();
        }
        String res = hasContext() ? mtrc(context, str, disambiguation, n) : str;
        for (const std::shared_ptr<IArg>& a : args) {
            a->apply(res);
        }
        return res;
    }

    QString qTranslated() const
    {
        if (str.empty()) {
            return QString();
        }
        QString res = hasContext() ? qtrc(context, str, disambiguation, n) : str.toQString();
        for (const std::shared_ptr<IArg>& a : args) {
            a->apply(res);
        }
        return res;
    }

    const char* context = nullptr;
    String str;
    const char* disambiguation = nullptr;
    int n = -1;
    std::vector<std::shared_ptr<IArg> > args;

private:
    bool hasContext() const { return context && context[0] != '\0'; }
};
}
