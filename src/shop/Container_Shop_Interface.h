// What a shop page could promise; no page implements it and nothing calls it.
#pragma once

class Container_Shop_Interface {
public:
    virtual ~Container_Shop_Interface() = default;
    virtual int id() = 0;
    virtual void Move() = 0;
};
