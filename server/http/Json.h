#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlune::tide {

/** JSON string contents: quotes, backslashes and control characters escaped. */
[[nodiscard]] std::string escapeJson(std::string_view s);

class JsonArray;

/** A JSON object written member by member, in the order given. */
class JsonObject final
{
public:
    void text(std::string_view name, std::string_view value);
    /** `value` must already be a JSON number. */
    void number(std::string_view name, std::string_view value);
    void boolean(std::string_view name, bool value);
    void array(std::string_view name, const JsonArray &value);
    void texts(std::string_view name, const std::vector<std::string> &values);
    [[nodiscard]] std::string str() const & { return body_ + "}"; }
    /** The text without a copy: answers of megabytes are not copied twice. */
    [[nodiscard]] std::string str() &&
    {
        body_ += '}';
        return std::move(body_);
    }

private:
    friend class JsonArray;
    void key(std::string_view name);
    std::string body_ = "{";
};

class JsonArray final
{
public:
    void add(const JsonObject &o);
    /** Adds the items of `other`, in their order. */
    void addAll(const JsonArray &other);
    [[nodiscard]] std::string str() const { return body_ + "]"; }

private:
    friend class JsonObject;
    std::string body_ = "[";
};

} // namespace marlune::tide
