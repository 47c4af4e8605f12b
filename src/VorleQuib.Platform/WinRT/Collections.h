#pragma once

#include "VorleQuib.Platform/WinRT/ComPtr.h"
#include "VorleQuib.Platform/WinRT/OwnObject.h"

#include <memory>
#include <vector>

// The runtime's generic collections and boxed values, for every T that the back ends meet. `T` is the type as
// it travels: an interface pointer, a string handle or a plain value.
namespace VorleQuib::WinRT {

/// IIterator<T>
template <class T>
struct Iterator : Inspectable {
    virtual Hresult get_Current(T* current) = 0;
    virtual Hresult get_HasCurrent(std::uint8_t* hasCurrent) = 0;
    virtual Hresult MoveNext(std::uint8_t* hasCurrent) = 0;
    virtual Hresult GetMany(std::uint32_t capacity, T* items, std::uint32_t* count) = 0;

protected:
    ~Iterator() = default;
};

/// IIterable<T>
template <class T>
struct Iterable : Inspectable {
    virtual Hresult First(Iterator<T>** iterator) = 0;

protected:
    ~Iterable() = default;
};

/// IVectorView<T>; the later slots are not called.
template <class T>
struct VectorView : Inspectable {
    virtual Hresult GetAt(std::uint32_t index, T* item) = 0;
    virtual Hresult get_Size(std::uint32_t* size) = 0;

protected:
    ~VectorView() = default;
};

/// IReference<T> of a value of up to eight bytes.
template <class T>
struct Reference : Inspectable {
    virtual Hresult get_Value(T* value) = 0;

protected:
    ~Reference() = default;
};

namespace Detail {

/// Gives the caller a reference of its own to an item, as an out parameter hands one over.
template <class T, class Item>
using CopyOut = T (*)(const Item& item);

template <class T, class Item>
class ListIterator final : public OwnObject<Iterator<T>> {
public:
    ListIterator(const Guid& iid, std::shared_ptr<const std::vector<Item>> items, CopyOut<T, Item> copy)
        : OwnObject<Iterator<T>>(iid), items_(std::move(items)), copy_(copy)
    {
    }

    Hresult get_Current(T* current) override
    {
        if (next_ >= items_->size())
            return *current = T{}, Results::IllegalMethodCall;
        *current = copy_((*items_)[next_]);
        return Results::Ok;
    }
    Hresult get_HasCurrent(std::uint8_t* hasCurrent) override
    {
        *hasCurrent = next_ < items_->size();
        return Results::Ok;
    }
    Hresult MoveNext(std::uint8_t* hasCurrent) override
    {
        if (next_ < items_->size())
            ++next_;
        return get_HasCurrent(hasCurrent);
    }
    Hresult GetMany(std::uint32_t capacity, T* items, std::uint32_t* count) override
    {
        std::uint32_t copied = 0;
        while (copied < capacity && next_ < items_->size())
            items[copied++] = copy_((*items_)[next_++]);
        *count = copied;
        return Results::Ok;
    }

private:
    const std::shared_ptr<const std::vector<Item>> items_;
    const CopyOut<T, Item> copy_;
    std::size_t next_ = 0;
};

template <class T, class Item>
class List final : public OwnObject<Iterable<T>> {
public:
    List(const Guid& iterableIid, const Guid& iteratorIid, std::vector<Item> items, CopyOut<T, Item> copy)
        : OwnObject<Iterable<T>>(iterableIid), iteratorIid_(iteratorIid),
          items_(std::make_shared<const std::vector<Item>>(std::move(items))), copy_(copy)
    {
    }

    Hresult First(Iterator<T>** iterator) override
    {
        *iterator = new ListIterator<T, Item>(iteratorIid_, items_, copy_);
        return Results::Ok;
    }

private:
    const Guid iteratorIid_;
    const std::shared_ptr<const std::vector<Item>> items_;
    const CopyOut<T, Item> copy_;
};

} // namespace Detail

/// A list of ours that the system reads, from any thread, as IIterable<T>: `iterableIid` and `iteratorIid` are
/// those of IIterable<T> and IIterator<T>, and `copy` hands out one item.
template <class T, class Item>
ComPtr<Iterable<T>> MakeIterable(const Guid& iterableIid, const Guid& iteratorIid, std::vector<Item> items,
                                 Detail::CopyOut<T, Item> copy)
{
    return ComPtr<Iterable<T>>::Adopt(
        new Detail::List<T, Item>(iterableIid, iteratorIid, std::move(items), copy));
}

} // namespace VorleQuib::WinRT
