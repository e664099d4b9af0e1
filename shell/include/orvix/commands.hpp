#pragma once

// How commands are declared: a table of names and what answers each, and the typed form that
// reads a command's arguments into its function's parameters and writes its result back.
//
//   orvix::Builder::with_defaults().commands({
//       orvix::command("shout", {"text"}, [](std::string_view text) { return loud(text); }),
//       orvix::command("save", {"path", "text"}, save_file, orvix::RunsOn::workers),
//   });

#include "orvix/args.hpp"
#include "orvix/error.hpp"
#include "orvix/request.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvix {

class Runtime;

// Where a command runs: on the main thread, within the delivery of its request (the default),
// or on a worker of the shell's pool, for one that must not hold the main thread (it waits for
// the disk, a process, the network, or works long).
enum class RunsOn : std::uint8_t { main_thread, workers };

// One command of a table: its name (a bare name, or the part after a group's bar) and what
// answers it, calling the responder exactly once, now or later.
struct Command {
    std::string_view name;
    std::function<void(Request&, const Responder&)> run;
    RunsOn runs_on = RunsOn::main_thread;
};

// A handler from a table of commands: a name that is not in the table is not taken, and the
// bridge answers "Command <name> not found". A command that runs on the workers gets the request
// moved to one of `workers`' threads; the shell passes its pool to the app's table
// (Builder::commands) and a service has it in its ServiceHost. Without a pool (a test calling
// the table itself) such a command runs where it is called.
Handler command_table(std::vector<Command> commands, Runtime* workers = nullptr);

// ---- The typed form ----

// Reads the member `key` of the request's arguments as a T, with the bridge's argument errors:
// a bytes payload, a missing member ("missing required key"), a member of another type
// ("invalid type: <kind>, expected <what>"), each wrapped as "invalid args `key` for command
// `command`: ". std::string_view reads the text in place; std::optional<T> takes a missing or
// null member as absent; nlohmann::json takes any value, a missing one as null. Any other type
// is read by its nlohmann conversion (from_json), whose message a failure then carries.
template <typename T> struct ArgumentReader {
    static Result<T> read(const Request& request, std::string_view key);
};

namespace detail {

Result<const nlohmann::json*> required_member(const Request& request, std::string_view key);
tl::unexpected<Error> invalid_type(const Request& request, std::string_view key,
                                   const nlohmann::json& value, std::string_view expected);
tl::unexpected<Error> invalid_args(const Request& request, std::string_view key,
                                   std::string_view detail);

template <typename T> inline constexpr bool is_optional = false;
template <typename T> inline constexpr bool is_optional<std::optional<T>> = true;

// The parameters and result of a function, a function pointer or a lambda that is no template.
template <typename F> struct Signature : Signature<decltype(&F::operator())> {};
template <typename R, typename... A> struct Signature<R (*)(A...)> {
    using Result = R;
    using Arguments = std::tuple<std::remove_cvref_t<A>...>;
};
template <typename R, typename... A> struct Signature<R(A...)> : Signature<R (*)(A...)> {};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...) const> : Signature<R (*)(A...)> {};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...)> : Signature<R (*)(A...)> {};

template <typename T> inline constexpr bool is_result = false;
template <typename T> inline constexpr bool is_result<Result<T>> = true;

// The reply to what a command's function returned: null for nothing, a failure with the message
// of an error, the JSON of a value otherwise.
template <typename R, typename Call> Reply reply_of(Call&& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        return success(nullptr);
    } else if constexpr (std::is_same_v<R, Reply>) {
        return call();
    } else if constexpr (is_result<R>) {
        R result = call();
        if (!result) {
            return failure(std::move(result.error().message));
        }
        if constexpr (std::is_void_v<typename R::value_type>) {
            return success(nullptr);
        } else {
            return success(nlohmann::json(*std::move(result)));
        }
    } else {
        return success(nlohmann::json(call()));
    }
}

} // namespace detail

// A command whose function takes its arguments by the names in `keys`, in order, and whose
// result is the reply (see detail::reply_of). The arguments are read before the function runs;
// the first that fails is the reply, and the function does not run. Once it has returned the
// request's arguments are let go, before the reply is written out. The name and the keys are
// kept as views: literals, or texts that outlive the table. Each parameter's type is
// default-constructible.
template <std::size_t N, typename F>
Command command(std::string_view name, const std::string_view (&keys)[N], F function,
                RunsOn runs_on = RunsOn::main_thread) {
    using Signature = detail::Signature<std::remove_pointer_t<F>>;
    using Arguments = typename Signature::Arguments;
    static_assert(std::tuple_size_v<Arguments> == N, "one key for each parameter");
    std::vector<std::string_view> names(keys, keys + N);
    return Command{name,
                   [function = std::move(function),
                    names = std::move(names)](Request& request, const Responder& respond) {
                       std::optional<Error> error;
                       auto arguments = [&]<std::size_t... I>(std::index_sequence<I...>) {
                           return Arguments{[&] {
                               using T = std::tuple_element_t<I, Arguments>;
                               if (error) {
                                   return T{};
                               }
                               auto value = ArgumentReader<T>::read(request, names[I]);
                               if (!value) {
                                   error = std::move(value.error());
                                   return T{};
                               }
                               return *std::move(value);
                           }()...};
                       }(std::make_index_sequence<N>());
                       if (error) {
                           respond(failure(std::move(error->message)));
                           return;
                       }
                       Reply reply = detail::reply_of<typename Signature::Result>(
                           [&] { return std::apply(function, std::move(arguments)); });
                       request.payload = Payload();
                       respond(std::move(reply));
                   },
                   runs_on};
}

// A command without arguments.
template <typename F>
Command command(std::string_view name, F function, RunsOn runs_on = RunsOn::main_thread) {
    return Command{name,
                   [function = std::move(function)](Request& request, const Responder& respond) {
                       using Signature = detail::Signature<std::remove_pointer_t<F>>;
                       Reply reply = detail::reply_of<typename Signature::Result>(function);
                       request.payload = Payload();
                       respond(std::move(reply));
                   },
                   runs_on};
}

// ---- Readers of the common types ----

template <> struct ArgumentReader<std::string_view> {
    static Result<std::string_view> read(const Request& request, std::string_view key) {
        return string_view_arg(request, key);
    }
};
template <> struct ArgumentReader<std::string> {
    static Result<std::string> read(const Request& request, std::string_view key) {
        return string_arg(request, key);
    }
};
template <> struct ArgumentReader<std::vector<std::string>> {
    static Result<std::vector<std::string>> read(const Request& request, std::string_view key) {
        return strings_arg(request, key);
    }
};
template <> struct ArgumentReader<nlohmann::json> {
    static Result<nlohmann::json> read(const Request& request, std::string_view key) {
        return value_arg(request, key).map([](const nlohmann::json* value) { return *value; });
    }
};
template <typename T> struct ArgumentReader<std::optional<T>> {
    static Result<std::optional<T>> read(const Request& request, std::string_view key) {
        auto member = value_arg(request, key);
        if (!member) {
            return tl::unexpected(std::move(member.error()));
        }
        if ((*member)->is_null()) {
            return std::optional<T>();
        }
        return ArgumentReader<T>::read(request, key).map([](T value) {
            return std::optional<T>(std::move(value));
        });
    }
};

template <typename T>
Result<T> ArgumentReader<T>::read(const Request& request, std::string_view key) {
    auto member = detail::required_member(request, key);
    if (!member) {
        return tl::unexpected(std::move(member.error()));
    }
    const nlohmann::json& value = **member;
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) {
            return detail::invalid_type(request, key, value, "a boolean");
        }
        return value.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        const std::string type =
            (std::is_signed_v<T> ? "i" : "u") +
            std::to_string(std::numeric_limits<T>::digits + (std::is_signed_v<T> ? 1 : 0));
        if (!value.is_number_integer()) {
            return detail::invalid_type(request, key, value, type);
        }
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <=
                                    static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                              : std::in_range<T>(value.get<std::int64_t>());
        if (!fits) {
            return detail::invalid_args(
                request, key, "invalid value: integer `" + value.dump() + "`, expected " + type);
        }
        return value.is_number_unsigned() ? static_cast<T>(value.get<std::uint64_t>())
                                          : static_cast<T>(value.get<std::int64_t>());
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) {
            return detail::invalid_type(request, key, value, sizeof(T) == 4 ? "f32" : "f64");
        }
        return value.get<T>();
    } else {
        try {
            return value.get<T>();
        } catch (const nlohmann::json::exception& e) {
            return detail::invalid_args(request, key, e.what());
        }
    }
}

} // namespace orvix
