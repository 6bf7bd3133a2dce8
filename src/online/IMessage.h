#pragma once
// What a connector carries. ISerialMessage is the form of messages that travel as a byte
// stream; the game's messages are all JSON over HTTP, so none takes that form yet.

#include <iosfwd>

namespace Core::NetWork {

class IMessage {
public:
    virtual ~IMessage() = default;
};

class ISerialMessage : public IMessage {
public:
    virtual int GetId() const = 0;
    virtual void Serialize(std::ostream& stream) const = 0;
    virtual void Deserialize(std::istream& stream) = 0;
};

}  // namespace Core::NetWork
