// The Buckets script class: a fixed number of growable lists of integers
// held natively (CBucketArray), with "CreateBuckets" and "DestroyBuckets".
#pragma once

bool JSBuckets_Register();
