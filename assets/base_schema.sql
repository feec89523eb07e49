-- The eight base tables of a blank shop, before any migration step (schema version 0).
-- Ids are never reused (AUTOINCREMENT), so no stale reference can point at a new row. Codes,
-- names, voucher numbers, dates, phones, addresses, units and delays are TEXT ("00123" stays
-- "00123"); amounts and quantities are NUMERIC. No foreign keys: the walk-in client 0 has no row.

CREATE TABLE produits (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT,
    nom TEXT,
    id_categorie INTEGER,
    prix_achat NUMERIC,
    prix_vente NUMERIC,
    unite TEXT,
    image TEXT,
    stock_min NUMERIC,
    delais TEXT
);

CREATE TABLE clients (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nom TEXT,
    telephone TEXT,
    adresse TEXT
);

CREATE TABLE fournisseurs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nom TEXT,
    telephone TEXT,
    adresse TEXT
);

CREATE TABLE achats (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    num TEXT,
    `date` TEXT,
    id_fournisseur INTEGER
);

CREATE TABLE achats_details (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    id_achat INTEGER,
    id_produit INTEGER,
    prix_achat NUMERIC,
    quantite NUMERIC
);

CREATE TABLE ventes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    num TEXT,
    `date` TEXT,
    id_client INTEGER
);

CREATE TABLE ventes_details (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    id_vente INTEGER,
    id_produit INTEGER,
    prix_achat NUMERIC,
    prix_vente NUMERIC,
    quantite NUMERIC
);

CREATE TABLE users (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    username TEXT,
    password TEXT,
    `rank` TEXT
);
