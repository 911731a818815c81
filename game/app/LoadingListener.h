// Told by a LoadingLayer once every picture of its list is in the texture cache.
#pragma once

class LoadingListener {
public:
    virtual ~LoadingListener() = default;
    virtual void onLoadSuccess() {}
};
