#pragma once

// Copy-on-write maps: copies share one map until one of them changes it. A map sent on a
// channel therefore stays as it was for its receivers while the sender goes on editing
// its own copy, and one curve or articulation map can sit in thousands of events for the
// price of a reference count.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace orva {
namespace sharedmap_detail {
// Default-constructed maps share one empty map per type, so making an empty map costs no
// allocation; the first change detaches from it like from any other shared map.
template<typename Map>
const std::shared_ptr<Map>& emptyShared()
{
    static const std::shared_ptr<Map> s_empty = std::make_shared<Map>();
    return s_empty;
}
}

template<typename Map>
class SharedMapBase
{
public:
    using key_type = typename Map::key_type;
    using mapped_type = typename Map::mapped_type;
    using value_type = typename Map::value_type;
    using const_iterator = typename Map::const_iterator;
    using iterator = typename Map::iterator;

    SharedMapBase()
        : m_data(sharedmap_detail::emptyShared<Map>()) {}
    SharedMapBase(std::initializer_list<value_type> list)
        : m_data(std::make_shared<Map>(list)) {}

    // Reading never copies.
    const_iterator begin() const { return m_data->cbegin(); }
    const_iterator end() const { return m_data->cend(); }
    const_iterator cbegin() const { return m_data->cbegin(); }
    const_iterator cend() const { return m_data->cend(); }
    size_t size() const { return m_data->size(); }
    bool empty() const { return m_data->empty(); }
    const_iterator find(const key_type& key) const { return m_data->find(key); }
    bool contains(const key_type& key) const { return m_data->find(key) != m_data->end(); }
    size_t count(const key_type& key) const { return m_data->count(key); }
    const Map& data() const { return *m_data; }

    //! Throws std::out_of_range when the key is absent.
    const mapped_type& at(const key_type& key) const { return m_data->at(key); }

    // Every change detaches first.
    mapped_type& operator[](const key_type& key)
    {
        ensureDetach();
        return (*m_data)[key];
    }

    template<typename ... Args>
    std::pair<iterator, bool> emplace(Args&&... args)
    {
        ensureDetach();
        return m_data->emplace(std::forward<Args>(args)...);
    }

    std::pair<iterator, bool> insert(const value_type& value)
    {
        ensureDetach();
        return m_data->insert(value);
    }

    std::pair<iterator, bool> insert(value_type&& value)
    {
        ensureDetach();
        return m_data->insert(std::move(value));
    }

    template<typename V>
    std::pair<iterator, bool> insert_or_assign(const key_type& key, V&& value)
    {
        ensureDetach();
        return m_data->insert_or_assign(key, std::forward<V>(value));
    }

    size_t erase(const key_type& key)
    {
        if (!contains(key)) {
            return 0;
        }
        ensureDetach();
        return m_data->erase(key);
    }

    void clear()
    {
        if (m_data.use_count() == 1) {
            m_data->clear();
            return;
        }
        m_data = sharedmap_detail::emptyShared<Map>();
    }

    //! The map for changes in place: detached first.
    Map& mutableData()
    {
        ensureDetach();
        return *m_data;
    }

    //! Copies the map when another holder shares it.
    void ensureDetach()
    {
        if (!m_data || m_data.use_count() == 1) {
            return;
        }
        m_data = std::make_shared<Map>(*m_data);
    }

    //! Whether the two holders share one map.
    bool isSharedWith(const SharedMapBase& other) const { return m_data == other.m_data; }

    bool operator==(const SharedMapBase& other) const { return m_data == other.m_data || *m_data == *other.m_data; }

protected:
    std::shared_ptr<Map> m_data;
};

//! An ordered copy-on-write map.
template<typename K, typename V, typename Compare = std::less<K> >
class SharedMap : public SharedMapBase<std::map<K, V, Compare> >
{
    using Base = SharedMapBase<std::map<K, V, Compare> >;

public:
    using Base::Base;
    using typename Base::const_iterator;
    using typename Base::iterator;

    const_iterator lower_bound(const K& key) const { return this->m_data->lower_bound(key); }
    const_iterator upper_bound(const K& key) const { return this->m_data->upper_bound(key); }

    //! Erases the keys in [from, to); detaches only when something goes.
    void eraseRange(const K& from, const K& to)
    {
        const auto first = this->m_data->lower_bound(from);
        const auto last = this->m_data->lower_bound(to);
        if (first == last) {
            return;
        }
        this->ensureDetach();
        this->m_data->erase(this->m_data->lower_bound(from), this->m_data->lower_bound(to));
    }
};

//! An unordered copy-on-write map.
template<typename K, typename V, typename Hash = std::hash<K> >
class SharedHashMap : public SharedMapBase<std::unordered_map<K, V, Hash> >
{
    using Base = SharedMapBase<std::unordered_map<K, V, Hash> >;

public:
    using Base::Base;
    using typename Base::mapped_type;

    //! Detaches, then throws std::out_of_range when the key is absent. Callers that cannot
    //! be sure of the key use find.
    mapped_type& at(const K& key)
    {
        this->ensureDetach();
        const auto it = this->m_data->find(key);
        if (it == this->m_data->end()) {
            throw std::out_of_range("unordered_map::at: key not found");
        }
        return it->second;
    }

    const mapped_type& at(const K& key) const
    {
        const auto it = this->m_data->find(key);
        if (it == this->m_data->end()) {
            throw std::out_of_range("unordered_map::at: key not found");
        }
        return it->second;
    }

    //! The value for changes in place, or null when the key is absent; detaches only when found.
    mapped_type* findMutable(const K& key)
    {
        if (!this->contains(key)) {
            return nullptr;
        }
        this->ensureDetach();
        return &this->m_data->find(key)->second;
    }
};
}
